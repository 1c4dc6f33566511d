/*
 * Sets TZ for a scope, restoring or unsetting it afterwards, with tzset each time so local-time
 * conversions see the change.
 */
#include "testing/ScopedTimeZone.h"

#include <cstdlib>
#include <ctime>

ScopedTimeZone::ScopedTimeZone(const char* tz) {
  if (const char* previous = std::getenv("TZ")) previous_ = previous;
  setenv("TZ", tz, 1);
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (previous_) {
    setenv("TZ", previous_->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}
