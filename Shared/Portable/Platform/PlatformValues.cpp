#include "Platform/PlatformValues.h"

CFTypeRef PlatformDictionary::Find(std::u16string_view key) const {
  const auto found = entries_.find(key);
  return found != entries_.end() ? found->second.Get() : nullptr;
}

int64_t PlatformNumber::Truncated(double real) {
  // 2^63 exactly; every double below it and at or above -2^63 converts.
  constexpr double kLimit = 9223372036854775808.0;
  return real >= -kLimit && real < kLimit ? static_cast<int64_t>(real) : 0;
}
