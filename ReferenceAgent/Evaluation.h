// One evaluation of a list of compliance items, run by a worker thread of its
// own so that the agent keeps answering requests meanwhile. The owner looks
// at its progress at any time and takes the results once it has finished.
#ifndef KVE_REFERENCE_AGENT_EVALUATION_H
#define KVE_REFERENCE_AGENT_EVALUATION_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "ComplianceDocument.h"
#include "TallicorRecords.h"

struct EvaluationSettings {
  // The worker runs under the idle scheduling class (CPU and disk), so that
  // it only uses what nothing else wants; helper programs inherit that.
  bool idlePriority = false;
  // A pause after each item, spreading a long evaluation over time.
  unsigned int itemPauseMilliseconds = 0;
};

class Evaluation {
 public:
  // Starts the worker; std::system_error when it cannot.
  Evaluation(std::vector<ComplianceItem> items, EvaluationSettings settings);
  Evaluation(const Evaluation&) = delete;
  Evaluation& operator=(const Evaluation&) = delete;
  // Abandons what is left and waits for the worker to end: a check that
  // waits for a helper program stops it.
  ~Evaluation();

  bool Finished() const;
  // The share of items evaluated so far, 0 to 99 while working, 100 when done.
  int Percent() const;
  // Every item's result in the items' order, once finished; none before.
  std::vector<TallicorResponseItem> Results() const;
  // Waits at most limit for the end; true when finished.
  bool WaitUntilFinished(std::chrono::milliseconds limit) const;

 private:
  void Run();
  // Sleeps the pause after an item; false when stopped meanwhile.
  bool Pause();

  const std::vector<ComplianceItem> items_;
  const EvaluationSettings settings_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<TallicorResponseItem> results_;  // guarded by mutex_
  bool finished_ = false;                      // guarded by mutex_
  std::thread worker_;                         // last: starts once the rest exists
};

#endif
