// The tool's response reader on arbitrary file contents: the input is put in
// place as "response.xml" in the sandbox's response directory and read as
// the tool reads it. The reader may refuse it only with its three documented
// failures (the file itself is always there and readable). What it accepts
// must come back unchanged when the agent's writer writes it out and the
// reader reads it again: items in order with every text as it was, and the
// progress values of a progress response.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Platform/SystemPaths.h"
#include "SandboxFile.h"
#include "TallicorResponseIO.h"

namespace {

bool SameItem(const TallicorResponseItemView& a, const TallicorResponseItemView& b) {
  return a.designator == b.designator && a.result == b.result && a.resultType == b.resultType &&
         a.evaluationTime == b.evaluationTime && a.description == b.description &&
         a.comment == b.comment;
}

bool SameResponse(const TallicorResponse& a, const TallicorResponse& b) {
  if (a.type != b.type || a.GetComplianceCount() != b.GetComplianceCount()) return false;
  for (unsigned int i = 0; i < a.GetComplianceCount(); ++i) {
    if (!SameItem(a[i], b[i])) return false;
  }
  // Only a progress response carries these through the document.
  return a.type != Progress ||
         (a.progressState == b.progressState && a.progressError == b.progressError &&
          a.progressPercent == b.progressPercent);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PutSandboxFile(kAgentResponseDirectoryPath, "response.xml", data, size);
  try {
    const TallicorResponse read = TallicorResponseIORead();
    TallicorResponseIOWrite(read);
    if (!SameResponse(TallicorResponseIORead(), read)) std::abort();
  } catch (const TallicorResponseReadFailure&) {
  } catch (const TallicorResponseBadDocumentType&) {
  } catch (const TallicorResponseTypeFailure&) {
  }
  TallicorResponseIORelease();
  return 0;
}
