/*
 * Plays the agent inside the test process. The constructor hooks the sleep recorder, so every
 * sleep the code under test records calls TakeWaitingRequest. That call reads the waiting request,
 * asks the answer for a response, then writes the response and releases the request.
 */
#include "AgentDouble.h"

#include "TallicorRequestIO.h"
#include "TallicorResponseIO.h"
#include "tallicor/compliance.h"

namespace {

std::optional<TallicorResponse> FinishedOfTheSameType(const TallicorRequest& request) {
  TallicorResponse response(request.type);
  response.progressState = COMPLIANCE_PROGRESS_FINISHED;
  return response;
}

}  // namespace

AgentDouble::AgentDouble(SleepRecorder& sleeps) : AgentDouble(sleeps, FinishedOfTheSameType) {}

AgentDouble::AgentDouble(SleepRecorder& sleeps, Answer answer) : answer_(std::move(answer)) {
  sleeps.OnSleep([this](size_t, unsigned int) { TakeWaitingRequest(); });
}

void AgentDouble::TakeWaitingRequest() {
  TallicorRequest request = CreateComplianceRequestProgress();
  if (!TallicorRequestIORead(request)) return;
  const std::optional<TallicorResponse> response = answer_(request);
  // With no response, the request is neither recorded as taken nor released, so a later sleep
  // meets it again.
  if (!response) return;
  taken_.push_back(request);
  // In place before the request goes, as the tool relies on.
  TallicorResponseIOWrite(*response);
  TallicorRequestIORelease();
}
