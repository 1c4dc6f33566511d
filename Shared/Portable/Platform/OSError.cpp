/*
 * Formats result codes into each object's own buffer, and throws a code as its most specific
 * exception class.
 */
#include "Platform/OSError.h"

#include <cstdio>

const char* ErrorCodeText::Of(int32_t code) const noexcept {
  std::snprintf(text_, sizeof text_, "error %d", static_cast<int>(code));
  return text_;
}

void ThrowRealOSError(long code) {
  if (code == OSError::kMemoryFull) throw MemoryFullError(code);
  throw OSError(code);
}
