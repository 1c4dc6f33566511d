#include "Platform/MilliSecondSleep.h"

#include <atomic>
#include <ctime>

#include "Platform/Interrupts.h"

namespace {

std::atomic<MilliSecondSleepObserver*> sObserver{nullptr};

// nanosleep reports what was left when a signal cut it short; sleeping on from
// there keeps the total what the caller asked for.
void SleepFor(timespec wanted) {
  timespec left = wanted;
  RetryOnInterrupt([&left] {
    const timespec request = left;
    return nanosleep(&request, &left);
  });
}

}  // namespace

MilliSecondSleepSteps SplitMilliSecondSleep(unsigned int milliseconds) {
  return {milliseconds / 1000, (milliseconds % 1000) * 1000};
}

void MilliSecondSleep(unsigned int milliseconds) {
  if (MilliSecondSleepObserver* observer = sObserver.load()) {
    observer->WouldSleep(milliseconds);
    return;
  }
  const MilliSecondSleepSteps steps = SplitMilliSecondSleep(milliseconds);
  if (steps.seconds != 0) SleepFor(timespec{static_cast<time_t>(steps.seconds), 0});
  if (steps.microseconds != 0) SleepFor(timespec{0, static_cast<long>(steps.microseconds) * 1000});
}

MilliSecondSleepObserver* SetMilliSecondSleepObserverForTesting(
    MilliSecondSleepObserver* observer) {
  return sObserver.exchange(observer);
}
