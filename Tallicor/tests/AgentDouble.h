// The agent's side of the exchange played inside the test process, while the
// code under test "sleeps" through the sleep recorder: after each recorded
// sleep it takes a waiting request and answers it as the test says.
#ifndef KVE_TALLICOR_TESTS_AGENT_DOUBLE_H
#define KVE_TALLICOR_TESTS_AGENT_DOUBLE_H

#include <functional>
#include <optional>
#include <vector>

#include "TallicorRecords.h"
#include "testing/SleepRecorder.h"

class AgentDouble {
 public:
  // The response to put in place for a request; none to leave the request
  // waiting, untaken.
  using Answer = std::function<std::optional<TallicorResponse>(const TallicorRequest&)>;

  // Answers every request with a response of its type: finished, no items.
  explicit AgentDouble(SleepRecorder& sleeps);
  AgentDouble(SleepRecorder& sleeps, Answer answer);

  void SetAnswer(Answer answer) { answer_ = std::move(answer); }
  // The requests taken so far, in order.
  const std::vector<TallicorRequest>& Taken() const { return taken_; }

 private:
  void TakeWaitingRequest();

  Answer answer_;
  std::vector<TallicorRequest> taken_;
};

#endif
