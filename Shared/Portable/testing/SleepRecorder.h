// Records the waits the code under test asks MilliSecondSleep for, instead of
// waiting, so that schedules (exchange slices, retry delays) can be asserted
// exactly and at once.
//
//   SleepRecorder sleeps;
//   sleeps.OnSleep([&](size_t index, unsigned) { if (index == 1) TakeRequest(); });
//   RunExchange();
//   EXPECT_EQ(sleeps.Sleeps(), (std::vector<unsigned>{1000, 2000}));
//
// Recorders nest: each one puts back what was installed before it. Record
// from one thread at a time.
#ifndef KVE_TESTING_SLEEP_RECORDER_H
#define KVE_TESTING_SLEEP_RECORDER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "Platform/MilliSecondSleep.h"

class SleepRecorder : private MilliSecondSleepObserver {
 public:
  using Action = std::function<void(size_t index, unsigned int milliseconds)>;

  SleepRecorder();
  SleepRecorder(const SleepRecorder&) = delete;
  SleepRecorder& operator=(const SleepRecorder&) = delete;
  ~SleepRecorder();

  // Runs after each recorded sleep, with its 0-based index and length: the
  // place to change the world "while" the code under test waits.
  void OnSleep(Action action) { action_ = std::move(action); }

  const std::vector<unsigned int>& Sleeps() const { return sleeps_; }
  uint64_t TotalMilliseconds() const;
  void Clear() { sleeps_.clear(); }

 private:
  void WouldSleep(unsigned int milliseconds) override;

  MilliSecondSleepObserver* previous_;
  std::vector<unsigned int> sleeps_;
  Action action_;
};

#endif
