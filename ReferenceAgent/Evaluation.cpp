#include "Evaluation.h"

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

#include "Checks.h"
#include "Files/CurrentException.h"

namespace {

// The kernel's I/O priority numbers, by their names in <linux/ioprio.h>.
// That header is not included: from linux-libc-dev 6.1.194 on it declares an
// inline function with a parameter named `class`, which C++ cannot compile.
constexpr int kIoPriorityWhoProcess = 1;
constexpr int kIoPriorityClassIdle = 3;
constexpr int kIoPriorityClassShift = 13;

constexpr int IoPriorityValue(int priorityClass, int level) {
  return (priorityClass << kIoPriorityClassShift) | level;
}

const char* ResultText(Verdict verdict) {
  switch (verdict) {
    case Verdict::kPass:
      return "Pass";
    case Verdict::kFail:
      return "Fail";
    case Verdict::kError:
      break;
  }
  return "Error";
}

// Pass and Fail answer the question the item asks; an error answers none.
const char* ResultTypeText(Verdict verdict) {
  return verdict == Verdict::kError ? "error" : "boolean";
}

// A worker that has not ended this long after being told to stop is left.
constexpr std::chrono::milliseconds kStopWait(50);

std::atomic<bool> workerAbandoned{false};

// A check that throws fails its own item, not the evaluation, nor (from a
// thread of its own) the agent.
CheckOutcome OutcomeOf(const ComplianceItem& item, const EvaluationSettings& settings,
                       const std::atomic<bool>& stop) {
  try {
    return settings.evaluateCheck(item.check, stop);
  } catch (...) {
    return {Verdict::kError, "the check failed: " + DescribeCurrentException()};
  }
}

TallicorResponseItem EvaluateItem(const ComplianceItem& item, const EvaluationSettings& settings,
                                  const std::atomic<bool>& stop) {
  const auto start = std::chrono::steady_clock::now();
  const CheckOutcome outcome = OutcomeOf(item, settings, stop);
  const auto microseconds = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
  return TallicorResponseItem(item.designator.c_str(), ResultText(outcome.verdict),
                              ResultTypeText(outcome.verdict), std::to_string(microseconds).c_str(),
                              item.description.c_str(), outcome.comment.c_str());
}

// Lowers the calling thread (and what it starts) to the idle class, for
// the processor and for the disk. Lowering needs no privilege; should it be
// refused all the same, the evaluation runs at the usual priority.
void EnterIdlePriority() {
  const sched_param parameters{};
  pthread_setschedparam(pthread_self(), SCHED_IDLE, &parameters);
  syscall(SYS_ioprio_set, kIoPriorityWhoProcess, static_cast<int>(gettid()),
          IoPriorityValue(kIoPriorityClassIdle, 0));
}

}  // namespace

Evaluation::Evaluation(std::vector<ComplianceItem> items, EvaluationSettings settings)
    : state_(std::make_shared<State>(std::move(items), settings)),
      worker_([state = state_] { Run(*state); }) {}

Evaluation::~Evaluation() {
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->stop = true;
  state_->changed.notify_all();
  const bool ended = state_->changed.wait_for(lock, kStopWait, [this] { return state_->ended; });
  lock.unlock();
  if (ended) {
    worker_.join();
  } else {
    workerAbandoned = true;
    worker_.detach();
  }
}

bool Evaluation::AnyWorkerAbandoned() { return workerAbandoned; }

void Evaluation::Run(State& state) {
  // The thread's entry: what escapes here would end the agent. Failing
  // outside any check leaves the results there are as the answer.
  try {
    Evaluate(state);
  } catch (...) {
    std::fprintf(stderr, "KVEAgent: the evaluation stopped: %s\n",
                 DescribeCurrentException().c_str());
    state.finished.store(true, std::memory_order_release);
  }
  const std::lock_guard<std::mutex> lock(state.mutex);
  state.ended = true;
  state.changed.notify_all();
}

void Evaluation::Evaluate(State& state) {
  if (state.settings.idlePriority) EnterIdlePriority();
  for (size_t index = 0; index < state.items.size(); ++index) {
    if (state.stop) return;
    state.results[index].emplace(EvaluateItem(state.items[index], state.settings, state.stop));
    state.done.store(index + 1, std::memory_order_release);
    // No pause after the last item: the results are due at once.
    if (index + 1 < state.items.size() && !Pause(state)) return;
  }
  state.finished.store(true, std::memory_order_release);
  const std::lock_guard<std::mutex> lock(state.mutex);
  state.changed.notify_all();
}

bool Evaluation::Pause(State& state) {
  if (state.settings.itemPauseMilliseconds == 0) return true;
  std::unique_lock<std::mutex> lock(state.mutex);
  return !state.changed.wait_for(lock,
                                 std::chrono::milliseconds(state.settings.itemPauseMilliseconds),
                                 [&state] { return state.stop.load(); });
}

bool Evaluation::Finished() const { return state_->finished.load(std::memory_order_acquire); }

int Evaluation::Percent() const {
  if (Finished()) return 100;
  if (state_->items.empty()) return 0;
  // Fewer than all items are done until finished is set.
  const size_t done = state_->done.load(std::memory_order_acquire);
  return static_cast<int>(done * 100 / state_->items.size());
}

void Evaluation::VisitResults(const std::function<void(const TallicorResponseItem&)>& visit) const {
  if (!Finished()) return;
  const size_t done = state_->done.load(std::memory_order_acquire);
  for (size_t index = 0; index < done; ++index) visit(*state_->results[index]);
}

std::vector<TallicorResponseItem> Evaluation::Results() const {
  std::vector<TallicorResponseItem> results;
  VisitResults([&results](const TallicorResponseItem& item) { results.push_back(item); });
  return results;
}

bool Evaluation::WaitUntilFinished(std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(state_->mutex);
  return state_->changed.wait_for(lock, limit, [this] { return Finished(); });
}
