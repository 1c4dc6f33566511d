#include "Evaluation.h"

#include <linux/ioprio.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "Checks.h"

namespace {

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
const char* ResultTypeText(Verdict verdict) { return verdict == Verdict::kError ? "error" : "boolean"; }

TallicorResponseItem Evaluate(const ComplianceItem& item, const std::atomic<bool>& stop) {
  const auto start = std::chrono::steady_clock::now();
  const CheckOutcome outcome = EvaluateCheck(item.check, stop);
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
  syscall(SYS_ioprio_set, IOPRIO_WHO_PROCESS, static_cast<int>(gettid()),
          IOPRIO_PRIO_VALUE(IOPRIO_CLASS_IDLE, 0));
}

}  // namespace

Evaluation::Evaluation(std::vector<ComplianceItem> items, EvaluationSettings settings)
    : items_(std::move(items)), settings_(settings), worker_([this] { Run(); }) {}

Evaluation::~Evaluation() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

void Evaluation::Run() {
  if (settings_.idlePriority) EnterIdlePriority();
  for (size_t index = 0; index < items_.size(); ++index) {
    if (stop_) return;
    TallicorResponseItem result = Evaluate(items_[index], stop_);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      results_.push_back(std::move(result));
    }
    // No pause after the last item: the results are due at once.
    if (index + 1 < items_.size() && !Pause()) return;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
  }
  changed_.notify_all();
}

bool Evaluation::Pause() {
  if (settings_.itemPauseMilliseconds == 0) return true;
  std::unique_lock<std::mutex> lock(mutex_);
  return !changed_.wait_for(lock, std::chrono::milliseconds(settings_.itemPauseMilliseconds),
                            [this] { return stop_.load(); });
}

bool Evaluation::Finished() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return finished_;
}

int Evaluation::Percent() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (finished_) return 100;
  if (items_.empty()) return 0;
  // results_ holds fewer than all items until finished_ is set.
  return static_cast<int>(results_.size() * 100 / items_.size());
}

std::vector<TallicorResponseItem> Evaluation::Results() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!finished_) return {};
  return results_;
}

bool Evaluation::WaitUntilFinished(std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, limit, [this] { return finished_; });
}
