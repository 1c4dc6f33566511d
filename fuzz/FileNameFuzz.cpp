// File names made from arbitrary text, and matched against arbitrary
// wildcard patterns.
//
// Input: one byte choosing how the name is made (UTF-8, ASCII or Latin-1
// bytes, or raw UTF-16 units), one byte giving the length of the name's
// text, that text, and the rest as the pattern (up to its first 0 byte).
//
// A name may be refused only with the file layer's name errors or the string
// layer's encoding error. A name made from UTF-8 must give back exactly the
// bytes it was made from. Wildcard matching must agree with the plain
// backtracking reading of the rules wherever that finishes in a bounded
// number of steps, and must itself always finish quickly: patterns with many
// stars are exactly where the backtracking would not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "Files/FileErrors.h"
#include "Files/FileName.h"
#include "Platform/StringGlue.h"
#include "Text/UnicodeText.h"
#include "testing/WildCardReference.h"

namespace {

// The name, or none when it was refused in a documented way.
std::optional<FileName> MakeName(uint8_t how, const uint8_t* text, size_t length) {
  FileName name;
  try {
    if (how % 4 == 3) {
      std::u16string units(length / 2, u'\0');
      if (!units.empty()) std::memcpy(&units[0], text, units.size() * sizeof(char16_t));
      name.Set(MakeCFString(units.data(), units.size()).Get());
    } else {
      static constexpr StringEncoding kEncodings[] = {StringEncoding::kUTF8, StringEncoding::kASCII,
                                                      StringEncoding::kISOLatin1};
      name.Set(ConstData(text, static_cast<uint32_t>(length)), kEncodings[how % 4]);
    }
  } catch (const IllegalFileName&) {
    return std::nullopt;
  } catch (const IllegalFileNameLength&) {
    return std::nullopt;
  } catch (const CFStringCreateError&) {
    return std::nullopt;
  }
  return name;
}

void CheckUTF8RoundTrip(const FileName& name, const uint8_t* text, size_t length) {
  const AutoUString<UTF8> utf8 = name.MakeUTF8String();
  if (utf8.Length() != length || (length != 0 && std::memcmp(utf8.Start(), text, length) != 0)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t how = data[0];
  const size_t length = data[1] < size - 2 ? data[1] : size - 2;
  const uint8_t* const text = data + 2;
  const std::string pattern(reinterpret_cast<const char*>(text + length), size - 2 - length);

  const std::optional<FileName> name = MakeName(how, text, length);
  if (!name) return 0;
  if (how % 4 == 0) CheckUTF8RoundTrip(*name, text, length);

  const bool matches = name->MatchesWildCard(pattern.c_str());
  const std::optional<bool> expected =
      BacktrackingWildCardMatch(name->Units(), name->Length(), pattern.c_str(), 200000);
  if (expected && *expected != matches) std::abort();
  return 0;
}
