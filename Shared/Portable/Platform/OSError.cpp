#include "Platform/OSError.h"

void ThrowRealOSError(long code) {
  if (code == OSError::kMemoryFull) throw MemoryFullError(code);
  throw OSError(code);
}
