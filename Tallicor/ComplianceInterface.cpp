#include "ComplianceInterface.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "AgentChecks.h"
#include "FailureLog.h"
#include "TallicorIO.h"
#include "TallicorLock.h"
#include "TallicorRecords.h"
#include "TallicorRequestIO.h"
#include "tallicor/compliance.h"

bool iOwnLock = false;
bool iHaveResponse = false;

namespace {

// The results of the open request, once the agent has finished; the texts
// COMPLIANCE_IndexedValue hands out point into it.
TallicorResponse response(Progress);

// The installation check, with every failure inside it (such as a version
// file that is no property-list dictionary) counted as an unusable version.
int CheckInstallation() {
  return ResultOrLoggedFailure("checking the agent's installation",
                               int{COMPLIANCE_UNUSABLE_VERSION},
                               [] { return MacintoshPlatform::IsInstalled(); });
}

// The checks before an open request is sent, in their order.
int CheckAgent() {
  const int installed = CheckInstallation();
  if (installed != COMPLIANCE_SUCCESS) return installed;
  if (!MacintoshPlatform::IsRunning()) return COMPLIANCE_NOT_RUNNING;
  if (!MacintoshPlatform::IsConfigured()) return COMPLIANCE_NOT_CONFIGURED;
  if (TallicorRequestExists()) return COMPLIANCE_REQUEST_WAITING;
  return COMPLIANCE_SUCCESS;
}

// Nothing may be thrown across the interface; a failure while building the
// request or looking for a waiting one is logged and becomes a status.
int OpenWhileLocked(const char* url, const char* doc, unsigned int flags) {
  return ResultOrLoggedFailure("opening a request", int{COMPLIANCE_OTHER_FAILURE}, [&] {
    const TallicorRequest request = CreateComplianceRequestOpen(url, doc, flags);
    TallicorResponse answer(Open);  // only its arrival matters
    const int checked = CheckAgent();
    if (checked != COMPLIANCE_SUCCESS) return checked;
    return TallicorIO(request, answer);
  });
}

void ReleaseRequest() {
  TallicorLock::The().Unlock();
  iOwnLock = false;
  iHaveResponse = false;
}

int ExchangeProgress() {
  return ResultOrLoggedFailure("asking for progress", int{COMPLIANCE_OTHER_FAILURE}, [] {
    const TallicorRequest request = CreateComplianceRequestProgress();
    response.Reset();
    iHaveResponse = false;
    return TallicorIO(request, response);
  });
}

int ExchangeClose() {
  return ResultOrLoggedFailure("closing the request", int{COMPLIANCE_OTHER_FAILURE}, [] {
    const TallicorRequest request = CreateComplianceRequestClose();
    TallicorResponse answer(Close);  // its content is not examined
    return TallicorIO(request, answer);
  });
}

template <typename T>
void Put(T* out, T value) {
  if (out != nullptr) *out = value;
}

}  // namespace

int COMPLIANCE_Open(const char* url, const char* doc, unsigned int flags) {
  if (iOwnLock) return COMPLIANCE_ALREADY_OPEN;
  if (!TallicorLock::The().Lock()) return COMPLIANCE_LOCK_NOT_TAKEN;
  iOwnLock = true;
  iHaveResponse = false;
  const int result = OpenWhileLocked(url, doc, flags);
  if (result < 0) ReleaseRequest();
  return result;
}

int COMPLIANCE_Progress(int* percent, int* error) {
  if (!iOwnLock) return COMPLIANCE_NOT_OPEN;
  if (iHaveResponse) return COMPLIANCE_FINISHED;
  const int result = ExchangeProgress();
  if (result != COMPLIANCE_SUCCESS) return result;
  switch (response.progressState) {
    case COMPLIANCE_PROGRESS_FINISHED:
      iHaveResponse = true;
      return COMPLIANCE_FINISHED;
    case COMPLIANCE_PROGRESS_ERROR:
      Put(error, static_cast<int>(response.progressError));
      return COMPLIANCE_AGENT_ERROR;
    case COMPLIANCE_PROGRESS_WORKING:
      Put(percent, static_cast<int>(response.progressPercent));
      return COMPLIANCE_WORKING;
    default:
      return COMPLIANCE_NO_VALID_RESPONSE;
  }
}

int COMPLIANCE_ResultCount(void) {
  if (!iHaveResponse) return COMPLIANCE_NO_RESULTS;
  return static_cast<int>(response.GetComplianceCount());
}

int COMPLIANCE_IndexedValue(unsigned int index, const char** designator, const char** result,
                            const char** resultType, const char** evaluationTime,
                            const char** description, const char** comment) {
  if (!iHaveResponse) return COMPLIANCE_NO_RESULTS;
  if (index >= response.GetComplianceCount()) return COMPLIANCE_INDEX_OUT_OF_RANGE;
  // Each text is followed by a 0 byte in the response's store.
  const TallicorResponseItemView item = response[index];
  Put(designator, item.designator.data());
  Put(result, item.result.data());
  Put(resultType, item.resultType.data());
  Put(evaluationTime, item.evaluationTime.data());
  Put(description, item.description.data());
  Put(comment, item.comment.data());
  return COMPLIANCE_SUCCESS;
}

int COMPLIANCE_Close(void) {
  if (!iOwnLock) return COMPLIANCE_NOT_OPEN;
  const int result = ExchangeClose();
  ReleaseRequest();
  response.Reset();
  return result;
}

int tallicor_describe_lock_refusal(char* text, unsigned int size) {
  return ResultOrLoggedFailure(
      "describing why the lock was not taken", int{COMPLIANCE_OTHER_FAILURE}, [&] {
        const std::string phrase = DescribeLockRefusal(WhyTheLockWasNotTaken());
        if (text != nullptr && size != 0) {
          const size_t copied = std::min<size_t>(phrase.size(), size - 1);
          std::memcpy(text, phrase.data(), copied);
          text[copied] = '\0';
        }
        return static_cast<int>(std::min<size_t>(phrase.size(), INT_MAX));
      });
}
