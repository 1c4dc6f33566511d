// A dotted version of up to four numbers, with the lenient parser and the
// prefix ordering the installation check relies on.
#ifndef KVE_TALLICOR_WIN_VERSION_H
#define KVE_TALLICOR_WIN_VERSION_H

#include <cstdint>
#include <string>

#include "Text/ConstData.h"
#include "Text/NullOr.h"

struct WinVersion {
  uint32_t parts[4] = {0, 0, 0, 0};  // most significant first; each 0..65,535
  uint32_t count = 4;                // how many parts the text gave, 1..4

  // Parts 1 to count in decimal, joined by ".".
  std::string AsString() const;
};

// Comparisons look only at the common prefix of the two counts: 8.2 equals
// 8.2.377.0, and is neither greater nor smaller than it.
bool operator==(const WinVersion& a, const WinVersion& b);
bool operator!=(const WinVersion& a, const WinVersion& b);
bool operator<=(const WinVersion& a, const WinVersion& b);
bool operator>=(const WinVersion& a, const WinVersion& b);
bool operator<(const WinVersion& a, const WinVersion& b);
bool operator>(const WinVersion& a, const WinVersion& b);

// Parts are separated by "." or ","; empty parts count as 0. Any other byte,
// a part above 65,535 or a fifth part makes the text invalid, which gives
// 0.0.0.0 with count 4. The empty text is valid and gives the same.
WinVersion ValidWinVersionFromString(const unsigned char* text, unsigned int length, bool& valid);
WinVersion WinVersionFromString(const unsigned char* text, unsigned int length);
WinVersion WinVersionFromString(ConstData text);
NullOr<WinVersion> NullOrWinVersionFromString(ConstData text);

#endif
