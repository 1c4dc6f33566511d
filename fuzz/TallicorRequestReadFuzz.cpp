// The agent's request reader on arbitrary file contents: the input is put in
// place as "request.xml" in the sandbox's request directory. The reader
// either refuses it (false) or gives a request that the tool's writer writes
// out and the reader reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Platform/SystemPaths.h"
#include "SandboxFile.h"
#include "TallicorRequestIO.h"

namespace {

bool SameRequest(const TallicorRequest& a, const TallicorRequest& b) {
  return a.type == b.type && a.url == b.url && a.document == b.document && a.flags == b.flags;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PutSandboxFile(kAgentRequestDirectoryPath, "request.xml", data, size);
  TallicorRequest read = CreateComplianceRequestProgress();
  if (TallicorRequestIORead(read)) {
    TallicorRequestIOWrite(read);
    TallicorRequest again = CreateComplianceRequestClose();
    if (!TallicorRequestIORead(again) || !SameRequest(again, read)) std::abort();
  }
  TallicorRequestIORelease();
  return 0;
}
