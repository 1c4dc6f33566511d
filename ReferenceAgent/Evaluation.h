// One evaluation of a list of compliance items, run by a worker thread of its
// own so that the agent keeps answering requests meanwhile. The owner looks
// at its progress at any time and takes the results once it has finished.
//
// The worker may run at idle priority, and then gets the processor only when
// nothing else wants it: on a busy machine it can stand still for seconds,
// anywhere. So what the agent's answers read (the share done, whether it has
// finished, the results) is published by the worker without a lock: each
// result goes into a slot of its own, made before the worker starts, and only
// then is it counted as done. A reader sees the results counted so far, and
// never waits for the worker.
#ifndef KVE_REFERENCE_AGENT_EVALUATION_H
#define KVE_REFERENCE_AGENT_EVALUATION_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "Checks.h"
#include "ComplianceDocument.h"
#include "TallicorRecords.h"

struct EvaluationSettings {
  // The worker runs under the idle scheduling class (CPU and disk), so that
  // it only uses what nothing else wants; helper programs inherit that.
  bool idlePriority = false;
  // A pause after each item, spreading a long evaluation over time.
  unsigned int itemPauseMilliseconds = 0;
  // What evaluates each check; tests put a faulty one in its place.
  CheckOutcome (*evaluateCheck)(const ComplianceCheck&, const std::atomic<bool>&) = EvaluateCheck;
};

class Evaluation {
 public:
  // Starts the worker; std::system_error when it cannot.
  Evaluation(std::vector<ComplianceItem> items, EvaluationSettings settings);
  Evaluation(const Evaluation&) = delete;
  Evaluation& operator=(const Evaluation&) = delete;
  // Abandons what is left. The worker sees the stop between items and
  // within a check that waits for a helper program; one that does not end at
  // once (a read the system keeps waiting) is left to end by itself, never
  // waited for, so that the agent goes on serving and stops when told.
  ~Evaluation();

  // Whether a worker of any evaluation was left running so; the process
  // then ends without running its static destructors under that worker.
  static bool AnyWorkerAbandoned();

  bool Finished() const;
  // The share of items evaluated so far, 0 to 99 while working, 100 when done.
  int Percent() const;
  // Every item's result in the items' order, once finished; none before. An
  // item whose check throws has an error result that describes the throw.
  // The results are the evaluation's own: visit sees each in place, valid
  // while the evaluation lives; Results copies them.
  void VisitResults(const std::function<void(const TallicorResponseItem&)>& visit) const;
  std::vector<TallicorResponseItem> Results() const;
  // Waits at most limit for the end; true when finished.
  bool WaitUntilFinished(std::chrono::milliseconds limit) const;

 private:
  // Everything the worker uses: it lives as long as the worker, which may
  // outlive this object.
  struct State {
    State(std::vector<ComplianceItem> items, EvaluationSettings settings)
        : items(std::move(items)), settings(settings), results(this->items.size()) {}
    const std::vector<ComplianceItem> items;
    const EvaluationSettings settings;
    std::atomic<bool> stop{false};
    // A slot per item, never resized: the worker fills slot i, then stores
    // i + 1 in done (release); readers look only at the slots below done
    // (acquire), which nobody writes again.
    std::vector<std::optional<TallicorResponseItem>> results;
    std::atomic<size_t> done{0};
    std::atomic<bool> finished{false};  // set after the last result counted
    // For the worker's pauses and its end, which the owner waits for.
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;  // guarded by mutex: the worker is done
  };

  static void Run(State& state);
  static void Evaluate(State& state);
  // Sleeps the pause after an item; false when stopped meanwhile.
  static bool Pause(State& state);

  const std::shared_ptr<State> state_;
  std::thread worker_;  // last: starts once the rest exists
};

#endif
