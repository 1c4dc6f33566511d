#include "Platform/PlatformObject.h"

CFTypeRef CFRetain(CFTypeRef object) {
  if (object != nullptr) object->references_.fetch_add(1, std::memory_order_relaxed);
  return object;
}

void CFRelease(CFTypeRef object) {
  if (object == nullptr) return;
  // Release ordering makes every use through this reference happen before the
  // destruction that another thread's last release may run.
  if (object->references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete object;
}

long CFGetRetainCount(CFTypeRef object) {
  return object != nullptr ? object->references_.load(std::memory_order_relaxed) : 0;
}
