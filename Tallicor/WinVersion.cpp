/*
 * Parses version texts of up to four decimal parts separated by dots or commas, prints them back
 * and compares them. The parser scans once and treats the end of the text like a separator, so the
 * last part is stored the same way as the others. Any fault returns the default version with valid
 * false. Comparisons walk only the parts both versions have, so a shorter version equals any
 * longer one that starts with it.
 */
#include "WinVersion.h"

#include <algorithm>

namespace {

constexpr uint32_t kLargestPart = 65535;

bool IsSeparator(unsigned char c) { return c == '.' || c == ','; }

}  // namespace

std::string WinVersion::AsString() const {
  std::string text;
  // Stops at count although all four parts are stored, so a parsed "8.2." prints as 8.2.0 with
  // three parts.
  for (uint32_t i = 0; i < count && i < 4; ++i) {
    if (i != 0) text += '.';
    text += std::to_string(parts[i]);
  }
  return text;
}

WinVersion ValidWinVersionFromString(const unsigned char* text, unsigned int length, bool& valid) {
  valid = false;
  if (length == 0) {
    valid = true;
    return WinVersion();
  }
  WinVersion version;
  uint32_t number = 0;
  uint32_t counter = 0;
  // Runs one step past the last byte so the end closes the final part like a separator: "9" stores
  // 9 when position reaches length 1, giving count 1.
  for (unsigned int position = 0; position <= length; ++position) {
    const bool atEnd = position == length;
    if (!atEnd && !IsSeparator(text[position])) {
      const unsigned char c = text[position];
      if (c < '0' || c > '9') return WinVersion();
      number = number * 10 + (c - '0');  // at most 65,535 * 10 + 9: no overflow
      // Checked after every digit, so "65536" fails at its last digit and a long run of digits
      // stops before number can overflow.
      if (number > kLargestPart) return WinVersion();
      continue;
    }
    version.parts[counter] = number;
    ++counter;
    // A fourth part may only end at the end of the text. In "1.2.3.4." the separator after 4 makes
    // counter 4 before the end, so the text is invalid, and parts is never indexed at 4.
    if (counter == 4 && !atEnd) return WinVersion();
    number = 0;
  }
  version.count = counter;
  valid = true;
  return version;
}

WinVersion WinVersionFromString(const unsigned char* text, unsigned int length) {
  bool valid;
  return ValidWinVersionFromString(text, length, valid);
}

WinVersion WinVersionFromString(ConstData text) {
  return WinVersionFromString(text.Start(), text.Length());
}

NullOr<WinVersion> NullOrWinVersionFromString(ConstData text) {
  bool valid;
  const WinVersion version = ValidWinVersionFromString(text.Start(), text.Length(), valid);
  return valid ? NullOr<WinVersion>(version) : NullOr<WinVersion>();
}

// Only the first min(count) parts are compared, so 8 equals both 8.1 and 8.2, although those two
// differ from each other.
bool operator==(const WinVersion& a, const WinVersion& b) {
  const uint32_t n = std::min(a.count, b.count);
  return std::equal(a.parts, a.parts + n, b.parts);
}

bool operator!=(const WinVersion& a, const WinVersion& b) { return !(a == b); }

// Returns at the first differing part; when the common prefix matches throughout, the versions
// count as equal and the result is true.
bool operator<=(const WinVersion& a, const WinVersion& b) {
  const uint32_t n = std::min(a.count, b.count);
  for (uint32_t i = 0; i < n; ++i) {
    if (a.parts[i] != b.parts[i]) return a.parts[i] < b.parts[i];
  }
  return true;
}

bool operator>=(const WinVersion& a, const WinVersion& b) { return b <= a; }
bool operator<(const WinVersion& a, const WinVersion& b) { return !(b <= a); }
bool operator>(const WinVersion& a, const WinVersion& b) { return !(a <= b); }
