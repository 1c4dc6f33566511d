// The agent's version text parser on arbitrary bytes. The first byte says
// where the rest is cut into two version texts.
//
// A text read as valid has 1 to 4 parts of at most 65,535, zeros beyond its
// count, and its own text form reads back as the same version; an invalid
// one is 0.0.0.0 with count 4 and no value from the null-or form. The
// ordering of any two versions is total and agrees with equality.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "WinVersion.h"

namespace {

bool SameParts(const WinVersion& a, const WinVersion& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < 4; ++i) {
    if (a.parts[i] != b.parts[i]) return false;
  }
  return true;
}

WinVersion CheckedParse(const uint8_t* text, size_t length) {
  bool valid = true;
  const WinVersion version = ValidWinVersionFromString(text, static_cast<unsigned>(length), valid);
  if (!SameParts(version, WinVersionFromString(ConstData(text, static_cast<uint32_t>(length))))) {
    std::abort();
  }
  if (NullOrWinVersionFromString(ConstData(text, static_cast<uint32_t>(length))).IsNull() ==
      valid) {
    std::abort();
  }
  if (!valid) {
    if (!SameParts(version, WinVersion())) std::abort();
    return version;
  }
  if (version.count < 1 || version.count > 4) std::abort();
  for (uint32_t i = 0; i < 4; ++i) {
    if (version.parts[i] > 65535 || (i >= version.count && version.parts[i] != 0)) std::abort();
  }
  const std::string shown = version.AsString();
  bool again = false;
  const WinVersion reread =
      ValidWinVersionFromString(reinterpret_cast<const unsigned char*>(shown.data()),
                                static_cast<unsigned>(shown.size()), again);
  if (!again || !SameParts(reread, version)) std::abort();
  return version;
}

void CheckOrder(const WinVersion& a, const WinVersion& b) {
  const bool below = a <= b;
  const bool above = a >= b;
  if (!below && !above) std::abort();
  if ((a == b) != (below && above) || (a != b) == (a == b)) std::abort();
  if ((a < b) != !above || (a > b) != !below) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > UINT32_MAX) return 0;
  const size_t cut = data[0] < size - 1 ? data[0] : size - 1;
  const WinVersion a = CheckedParse(data + 1, cut);
  const WinVersion b = CheckedParse(data + 1 + cut, size - 1 - cut);
  CheckOrder(a, b);
  CheckOrder(b, a);
  CheckOrder(a, a);
  return 0;
}
