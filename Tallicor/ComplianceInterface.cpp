#include "ComplianceInterface.h"

#include "AgentChecks.h"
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

constexpr int kSuccess = 0;
constexpr int kFinished = 1;
constexpr int kAgentError = 2;
constexpr int kWorking = 3;
constexpr int kNotRunning = -2;
constexpr int kNotConfigured = -4;
constexpr int kRequestWaiting = -5;
constexpr int kLockNotTaken = -6;
constexpr int kNotOpen = -6;
constexpr int kNoValidResponse = -7;
constexpr int kNoResults = -8;
constexpr int kUnusableVersion = -9;
constexpr int kAlreadyOpen = -15;
constexpr int kOtherFailure = -19;
constexpr int kIndexOutOfRange = -20;

// The installation check, with every failure inside it (such as a version
// file that is no property-list dictionary) counted as an unusable version.
int CheckInstallation() {
  try {
    return MacintoshPlatform::IsInstalled();
  } catch (...) {
    return kUnusableVersion;
  }
}

// The checks before an open request is sent, in their order.
int CheckAgent() {
  const int installed = CheckInstallation();
  if (installed != kSuccess) return installed;
  if (!MacintoshPlatform::IsRunning()) return kNotRunning;
  if (!MacintoshPlatform::IsConfigured()) return kNotConfigured;
  if (TallicorRequestExists()) return kRequestWaiting;
  return kSuccess;
}

int OpenWhileLocked(const char* url, const char* doc, unsigned int flags) {
  try {
    const TallicorRequest request = CreateComplianceRequestOpen(url, doc, flags);
    TallicorResponse answer(Open);  // only its arrival matters
    const int checked = CheckAgent();
    if (checked != kSuccess) return checked;
    return TallicorIO(request, answer);
  } catch (...) {
    // Nothing may be thrown across the interface; a failure while building
    // the request or looking for a waiting one lands here.
    return kOtherFailure;
  }
}

void ReleaseRequest() {
  TallicorLock::The().Unlock();
  iOwnLock = false;
  iHaveResponse = false;
}

int ExchangeProgress() {
  try {
    const TallicorRequest request = CreateComplianceRequestProgress();
    response.Reset();
    iHaveResponse = false;
    return TallicorIO(request, response);
  } catch (...) {
    return kOtherFailure;
  }
}

int ExchangeClose() {
  try {
    const TallicorRequest request = CreateComplianceRequestClose();
    TallicorResponse answer(Close);  // its content is not examined
    return TallicorIO(request, answer);
  } catch (...) {
    return kOtherFailure;
  }
}

template <typename T>
void Put(T* out, T value) {
  if (out != nullptr) *out = value;
}

}  // namespace

int COMPLIANCE_Open(const char* url, const char* doc, unsigned int flags) {
  if (iOwnLock) return kAlreadyOpen;
  if (!TallicorLock::The().Lock()) return kLockNotTaken;
  iOwnLock = true;
  iHaveResponse = false;
  const int result = OpenWhileLocked(url, doc, flags);
  if (result < 0) ReleaseRequest();
  return result;
}

int COMPLIANCE_Progress(int* percent, int* error) {
  if (!iOwnLock) return kNotOpen;
  if (iHaveResponse) return kFinished;
  const int result = ExchangeProgress();
  if (result != kSuccess) return result;
  switch (response.progressState) {
    case kFinished:
      iHaveResponse = true;
      return kFinished;
    case kAgentError:
      Put(error, static_cast<int>(response.progressError));
      return kAgentError;
    case kWorking:
      Put(percent, static_cast<int>(response.progressPercent));
      return kWorking;
    default:
      return kNoValidResponse;
  }
}

int COMPLIANCE_ResultCount(void) {
  if (!iHaveResponse) return kNoResults;
  return static_cast<int>(response.GetComplianceCount());
}

int COMPLIANCE_IndexedValue(unsigned int index, const char** designator, const char** result,
                            const char** resultType, const char** evaluationTime,
                            const char** description, const char** comment) {
  if (!iHaveResponse) return kNoResults;
  if (index >= response.GetComplianceCount()) return kIndexOutOfRange;
  const TallicorResponseItem& item = response[index];
  Put(designator, item.designator.c_str());
  Put(result, item.result.c_str());
  Put(resultType, item.resultType.c_str());
  Put(evaluationTime, item.evaluationTime.c_str());
  Put(description, item.description.c_str());
  Put(comment, item.comment.c_str());
  return kSuccess;
}

int COMPLIANCE_Close(void) {
  if (!iOwnLock) return kNotOpen;
  const int result = ExchangeClose();
  ReleaseRequest();
  response.Reset();
  return result;
}
