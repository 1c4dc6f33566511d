// The blocking sleep behind every polling and retry loop of the library, and
// the seam through which tests see those waits without waiting.
#ifndef KVE_PLATFORM_MILLI_SECOND_SLEEP_H
#define KVE_PLATFORM_MILLI_SECOND_SLEEP_H

// Blocks the calling thread for that many milliseconds: first the whole
// seconds, then the rest with microsecond resolution. A signal that interrupts
// the wait does not shorten it.
void MilliSecondSleep(unsigned int milliseconds);

// The two waits MilliSecondSleep is made of; either may be 0.
struct MilliSecondSleepSteps {
  unsigned int seconds;       // 0 .. 4,294,967
  unsigned int microseconds;  // 0 .. 999,000
};
MilliSecondSleepSteps SplitMilliSecondSleep(unsigned int milliseconds);

// While an observer is installed, MilliSecondSleep hands each request to it
// and returns at once. For tests only (see testing/SleepRecorder.h); shipped
// code never installs one.
class MilliSecondSleepObserver {
 public:
  virtual void WouldSleep(unsigned int milliseconds) = 0;

 protected:
  ~MilliSecondSleepObserver() = default;
};

// Installs observer (null restores real sleeping) and returns the one it
// replaces, so that installations can nest.
MilliSecondSleepObserver* SetMilliSecondSleepObserverForTesting(MilliSecondSleepObserver* observer);

#endif
