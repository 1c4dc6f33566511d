// Sets the TZ variable (and tzset) for the life of the object and puts the
// previous setting back afterwards, for tests of code that reads local time.
#ifndef KVE_TESTING_SCOPED_TIME_ZONE_H
#define KVE_TESTING_SCOPED_TIME_ZONE_H

#include <optional>
#include <string>

class ScopedTimeZone {
 public:
  // A POSIX TZ value, for example "UTC0" or "<+0530>-5:30".
  explicit ScopedTimeZone(const char* tz);
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;
  ~ScopedTimeZone();

 private:
  std::optional<std::string> previous_;  // none: TZ was not set
};

#endif
