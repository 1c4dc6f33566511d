#include "Platform/ErrorText.h"

#include <cstring>

std::string SystemErrorText(int error) {
  char buffer[256];
  // The GNU form: the text may be a static string rather than the buffer.
  return strerror_r(error, buffer, sizeof buffer);
}
