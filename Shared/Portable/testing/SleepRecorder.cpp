/*
 * Installs itself as the sleep observer while alive and reinstalls the previous one afterwards,
 * recording each requested sleep.
 */
#include "testing/SleepRecorder.h"

#include <numeric>

SleepRecorder::SleepRecorder() : previous_(SetMilliSecondSleepObserverForTesting(this)) {}

SleepRecorder::~SleepRecorder() { SetMilliSecondSleepObserverForTesting(previous_); }

uint64_t SleepRecorder::TotalMilliseconds() const {
  return std::accumulate(sleeps_.begin(), sleeps_.end(), uint64_t{0});
}

void SleepRecorder::WouldSleep(unsigned int milliseconds) {
  sleeps_.push_back(milliseconds);
  // The index is the sleep's position in sleeps_, so it restarts at 0 after Clear.
  if (action_) action_(sleeps_.size() - 1, milliseconds);
}
