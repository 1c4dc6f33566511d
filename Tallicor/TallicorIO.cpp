#include "TallicorIO.h"

#include <cstdint>
#include <utility>

#include "FailureLog.h"
#include "Platform/MilliSecondSleep.h"
#include "TallicorRequestIO.h"
#include "TallicorResponseIO.h"
#include "tallicor/compliance.h"

namespace {

constexpr uint32_t kBudgetMilliseconds = 10000;
constexpr uint32_t kFirstSliceMilliseconds = 1000;

// Every outcome becomes a status here: no failure may reach the call
// interface, and each one is logged on the way.

bool PrepareResponse(const TallicorRequest& request, TallicorResponse& response) {
  return ResultOrLoggedFailure("preparing the response", false, [&] {
    response = TallicorResponse(request.type);
    return true;
  });
}

bool WriteRequest(const TallicorRequest& request) {
  return ResultOrLoggedFailure("writing the request", false, [&] {
    TallicorRequestIOWrite(request);
    return true;
  });
}

// Sleeps slice and then looks for the request; false when either failed.
bool SleepAndLookForRequest(uint32_t slice, bool& requestWaiting) {
  return ResultOrLoggedFailure("waiting for the agent to take the request", false, [&] {
    MilliSecondSleep(slice);
    requestWaiting = TallicorRequestExists();
    return true;
  });
}

// Reads the whole response or leaves response as it was.
bool ReadResponse(TallicorResponse& response) {
  return ResultOrLoggedFailure("reading the response", false, [&] {
    TallicorResponse read = TallicorResponseIORead();
    response = std::move(read);
    return true;
  });
}

}  // namespace

int TallicorIO(const TallicorRequest& request, TallicorResponse& response) {
  if (!PrepareResponse(request, response)) return COMPLIANCE_EXCHANGE_FAILED;
  if (!WriteRequest(request)) return COMPLIANCE_WRITE_FAILED;

  uint32_t elapsed = 0;
  uint32_t step = kFirstSliceMilliseconds;
  bool readAttempted = false;
  while (elapsed < kBudgetMilliseconds) {
    // 1,000, 2,000, 4,000, then what is left of the budget: 3,000.
    const uint32_t slice =
        step <= kBudgetMilliseconds - elapsed ? step : kBudgetMilliseconds - elapsed;
    step *= 2;
    bool requestWaiting = true;
    if (!SleepAndLookForRequest(slice, requestWaiting)) return COMPLIANCE_EXCHANGE_FAILED;
    elapsed += slice;
    if (requestWaiting) continue;
    if (ReadResponse(response)) return COMPLIANCE_SUCCESS;
    readAttempted = true;
  }
  return readAttempted ? COMPLIANCE_NO_VALID_RESPONSE : COMPLIANCE_NOT_TAKEN;
}
