/*
 * Converts between byte encodings and UTF-16 units. For UTF-8, DecodeText reads one sequence at a
 * time through ReadUTF8, and any malformed sequence makes the whole decode fail; code points above
 * U+FFFF are split into surrogate pairs. ASCII and Latin-1 map each byte to the unit of the same
 * value. EncodeText goes the other way: it joins surrogate pairs into code points and checks each
 * against the encoding's Limit, then writes the character's bytes, writes the loss byte, or stops.
 */
#include "Platform/PlatformString.h"

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

void AppendCodePoint(std::u16string& units, char32_t c) {
  if (c < 0x10000) {
    units.push_back(static_cast<char16_t>(c));
  } else {
    // For example, U+1F600 less 0x10000 is 0xF600; its top ten bits 0x3D give 0xD83D and its low
    // ten bits 0x200 give 0xDE00.
    c -= 0x10000;  // 0 .. 0xFFFFF: 10 bits for each half
    units.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    units.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

// Reads one UTF-8 sequence at bytes[i]; 0xFFFFFFFF when it is malformed.
// The second byte's range carries all the checks for overlong forms,
// surrogates and the upper limit, so the later bytes need only be
// continuation bytes.
char32_t ReadUTF8(ConstData bytes, uint32_t& i) {
  constexpr char32_t kBad = 0xFFFFFFFF;
  const unsigned char lead = bytes[i];
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  uint32_t count;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    count = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 2;
    if (lead == 0xE0) low = 0xA0;   // below: overlong
    if (lead == 0xED) high = 0x9F;  // above: surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 3;
    if (lead == 0xF0) low = 0x90;   // below: overlong
    if (lead == 0xF4) high = 0x8F;  // above: beyond U+10FFFF
  } else {
    return kBad;  // continuation byte, C0, C1 or F5..FF
  }
  // Fewer than count + 1 bytes left means a cut-off sequence. For "\xE2\x82" at i 0, 2 - 0 <= 2
  // refuses it before anything is read past the end.
  if (bytes.Length() - i <= count) return kBad;
  const unsigned char second = bytes[i + 1];
  if (second < low || second > high) return kBad;
  // Keeps the lead's payload bits: 0x1F for two-byte, 0x0F for three-byte and 0x07 for four-byte
  // sequences.
  char32_t c = lead & (0x3F >> count);
  for (uint32_t k = 1; k <= count; ++k) {
    const unsigned char next = bytes[i + k];
    if (!IsContinuation(next)) return kBad;
    c = (c << 6) | (next & 0x3F);
  }
  i += count + 1;
  return c;
}

std::optional<std::u16string> DecodeUTF8(ConstData bytes) {
  std::u16string units;
  // This is never too small for the result: each byte yields at most one unit, and the only
  // sequences that yield two units are four bytes long.
  units.reserve(bytes.Length());
  for (uint32_t i = 0; i < bytes.Length();) {
    const char32_t c = ReadUTF8(bytes, i);
    if (c == 0xFFFFFFFF) return std::nullopt;
    AppendCodePoint(units, c);
  }
  return units;
}

void AppendUTF8(std::string& bytes, char32_t c) {
  if (c < 0x80) {
    bytes.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    bytes.push_back(static_cast<char>(0xC0 | (c >> 6)));
    bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    bytes.push_back(static_cast<char>(0xE0 | (c >> 12)));
    bytes.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    bytes.push_back(static_cast<char>(0xF0 | (c >> 18)));
    bytes.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    bytes.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The largest code point each single-byte encoding holds.
char32_t Limit(StringEncoding encoding) {
  switch (encoding) {
    case StringEncoding::kASCII:
      return 0x7F;
    case StringEncoding::kISOLatin1:
      return 0xFF;
    case StringEncoding::kUTF8:
      break;
  }
  return 0x10FFFF;
}

}  // namespace

std::optional<std::u16string> DecodeText(ConstData bytes, StringEncoding encoding) {
  if (encoding == StringEncoding::kUTF8) return DecodeUTF8(bytes);
  std::u16string units;
  units.reserve(bytes.Length());
  for (uint32_t i = 0; i < bytes.Length(); ++i) {
    // In Latin-1 every byte passes; in ASCII any byte from 0x80 up makes the decode fail.
    if (bytes[i] > Limit(encoding)) return std::nullopt;
    units.push_back(bytes[i]);
  }
  return units;
}

std::string EncodeText(std::u16string_view units, StringEncoding encoding, char lossByte) {
  std::string bytes;
  bytes.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    bool representable = !IsHighSurrogate(units[i]) && !IsLowSurrogate(units[i]);
    // A pair combines only when the low half follows at once; either half alone stays
    // unrepresentable. For example, 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600, and i skips the low half.
    if (IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      representable = true;
      ++i;
    }
    if (representable && c <= Limit(encoding)) {
      if (encoding == StringEncoding::kUTF8) {
        AppendUTF8(bytes, c);
      } else {
        bytes.push_back(static_cast<char>(c));
      }
    } else if (lossByte != 0) {
      bytes.push_back(lossByte);
    } else {
      // With no loss byte, the bytes written so far are returned, so the result is a prefix of the
      // full conversion.
      break;
    }
  }
  return bytes;
}
