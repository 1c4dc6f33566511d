#include "Files/Mac/FileName.h"

#include <algorithm>
#include <cstring>

#include "Files/FileErrors.h"
#include "Platform/StringGlue.h"
#include "Streams/Transcoder.h"

namespace MacintoshPlatform {

namespace {

// The two kinds of unit sequence the operations compare: a name's units and a
// byte text's bytes, each byte read as a signed 8-bit value.
struct NameUnits {
  const char16_t* units;
  uint32_t length;
  int operator[](uint32_t i) const { return units[i]; }
};

struct TextUnits {
  const char* bytes;
  uint32_t length;
  int operator[](uint32_t i) const { return static_cast<signed char>(bytes[i]); }
};

NameUnits UnitsOf(const FileName& name) { return {name.Units(), name.Length()}; }

TextUnits UnitsOf(const char* text) {
  return {text, text == nullptr ? 0u : static_cast<uint32_t>(std::strlen(text))};
}

int Fold(int unit) { return unit >= 'a' && unit <= 'z' ? unit - ('a' - 'A') : unit; }

int Unit(int unit, bool ignoreCase) { return ignoreCase ? Fold(unit) : unit; }

int16_t Compare(const FileName& a, const FileName& b, bool ignoreCase) {
  const uint16_t common = std::min(a.Length(), b.Length());
  for (uint16_t i = 0; i < common; ++i) {
    const int difference = Unit(a.Units()[i], ignoreCase) - Unit(b.Units()[i], ignoreCase);
    if (difference != 0) return static_cast<int16_t>(difference);
  }
  return static_cast<int16_t>(a.Length() - b.Length());
}

// Whether the units of part equal those of name from offset on.
template <class Part>
bool MatchesAt(const FileName& name, uint32_t offset, const Part& part, bool ignoreCase) {
  for (uint32_t i = 0; i < part.length; ++i) {
    if (Unit(name.Units()[offset + i], ignoreCase) != Unit(part[i], ignoreCase)) return false;
  }
  return true;
}

template <class Part>
bool HasPrefixUnits(const FileName& name, const Part& prefix, bool ignoreCase) {
  return prefix.length <= name.Length() && MatchesAt(name, 0, prefix, ignoreCase);
}

template <class Part>
bool HasSuffixUnits(const FileName& name, const Part& suffix, bool ignoreCase) {
  return suffix.length <= name.Length() &&
         MatchesAt(name, name.Length() - suffix.length, suffix, ignoreCase);
}

template <class Part>
bool HasExtensionUnits(const FileName& name, const Part& extension, bool ignoreCase) {
  if (!HasSuffixUnits(name, extension, ignoreCase)) return false;
  if (extension.length != 0 && extension[0] == '.') return true;
  return name.Length() > extension.length &&
         name.Units()[name.Length() - extension.length - 1] == u'.';
}

// Wildcard matching as a table over (pattern position, name position),
// filled from the end of the pattern backwards one row at a time: the result
// of the plain recursive reading at every pair, in time proportional to the
// pattern's length times the name's, where the recursion itself can take time
// exponential in the number of stars.
//
// A row holds, for each name position i (0 to n), whether the rest of the
// name from i matches the rest of the pattern from the row's position.
class WildCardMatcher {
 public:
  WildCardMatcher(const char16_t* name, uint32_t n) : name_(name), n_(n) {}

  bool Matches(const char* pattern) {
    const size_t length = std::strlen(pattern);
    // Past the pattern's end only the end of the name matches.
    for (uint32_t i = 0; i <= n_; ++i) next_[i] = i == n_;
    for (size_t p = length; p-- > 0;) {
      FillRow(static_cast<signed char>(pattern[p]), p + 1 == length);
      std::copy(row_, row_ + n_ + 1, next_);
    }
    return next_[0];
  }

 private:
  // The row for a pattern byte c from the row after it (next_); last: c is
  // the pattern's last byte.
  void FillRow(int c, bool last) {
    // At the end of the name a byte other than "*" fails; "*" matches nothing.
    row_[n_] = c == '*' && next_[n_];
    // Whether the rest of the pattern after c matches the name from some
    // position j >= i with a unit left (j < n): what a "*" may skip to.
    bool laterStart = false;
    for (uint32_t i = n_; i-- > 0;) {
      laterStart = laterStart || next_[i];
      if (c == '?' || c == name_[i]) {
        // Taken as that character first, a "*" meeting a "*" included.
        row_[i] = next_[i + 1];
      } else if (c == '*') {
        row_[i] = last || laterStart;  // a final "*" takes all that is left
      } else {
        row_[i] = false;
      }
    }
  }

  const char16_t* name_;
  uint32_t n_;
  bool next_[FileName::kMaxLength + 1];
  bool row_[FileName::kMaxLength + 1];
};

}  // namespace

FileName::FileName(const char* text, StringEncoding encoding) { Set(ConstData(text), encoding); }

FileName::FileName(const char16_t* units, uint16_t length) : length_(length) {
  std::copy(units, units + length, units_);
}

void FileName::Set(ConstData bytes, StringEncoding encoding) {
  if (bytes.IsEmpty()) throw IllegalFileNameLength();
  const AutoCFString string = MakeCFString(bytes, encoding);
  Set(string.Get());
}

void FileName::Set(CFStringRef string) {
  if (string == nullptr) throw IllegalFileName();
  const std::u16string& units = string->Units();
  if (units.size() > kMaxLength) throw IllegalFileNameLength();
  // A 0 unit would end the name early in every path handed to the system,
  // so that another file than the one named is used.
  if (units.find_first_of(std::u16string_view(u"/\0", 2)) != std::u16string::npos) {
    throw IllegalFileName();
  }
  length_ = static_cast<uint16_t>(units.size());
  std::copy(units.begin(), units.end(), units_);
}

bool FileName::Equal(const FileName& a, const FileName& b) {
  return a.length_ == b.length_ && std::equal(a.units_, a.units_ + a.length_, b.units_);
}

int16_t FileName::StrCmp(const FileName& a, const FileName& b) { return Compare(a, b, false); }

int16_t FileName::CompareIgnoreCase(const FileName& a, const FileName& b) {
  return Compare(a, b, true);
}

bool FileName::HasPrefix(const FileName& prefix, bool ignoreCase) const {
  return HasPrefixUnits(*this, UnitsOf(prefix), ignoreCase);
}

bool FileName::HasPrefix(const char* prefix, bool ignoreCase) const {
  return HasPrefixUnits(*this, UnitsOf(prefix), ignoreCase);
}

bool FileName::HasSuffix(const FileName& suffix, bool ignoreCase) const {
  return HasSuffixUnits(*this, UnitsOf(suffix), ignoreCase);
}

bool FileName::HasSuffix(const char* suffix, bool ignoreCase) const {
  return HasSuffixUnits(*this, UnitsOf(suffix), ignoreCase);
}

bool FileName::HasExtension(const FileName& extension, bool ignoreCase) const {
  return HasExtensionUnits(*this, UnitsOf(extension), ignoreCase);
}

bool FileName::HasExtension(const char* extension, bool ignoreCase) const {
  return HasExtensionUnits(*this, UnitsOf(extension), ignoreCase);
}

FileName FileName::NameBeforeExtension(const FileName& extension, bool ignoreCase) const {
  if (!HasExtension(extension, ignoreCase)) throw ExtensionDoesNotMatch();
  if (extension.length_ == length_) throw IllegalFileName();
  return FileName(units_, static_cast<uint16_t>(length_ - extension.length_));
}

FileName FileName::NameBeforeExtension(const char* extension, bool ignoreCase) const {
  if (!HasExtension(extension, ignoreCase)) throw ExtensionDoesNotMatch();
  const uint32_t extensionLength = UnitsOf(extension).length;
  if (extensionLength == length_) throw IllegalFileName();
  return FileName(units_, static_cast<uint16_t>(length_ - extensionLength));
}

FileName FileName::NameAfterPrefix(const FileName& prefix, bool ignoreCase) const {
  if (!HasPrefix(prefix, ignoreCase)) throw PrefixDoesNotMatch();
  if (prefix.length_ == length_) throw IllegalFileName();
  return FileName(units_ + prefix.length_, static_cast<uint16_t>(length_ - prefix.length_));
}

FileName FileName::NameAfterPrefix(const char* prefix, bool ignoreCase) const {
  if (!HasPrefix(prefix, ignoreCase)) throw PrefixDoesNotMatch();
  const uint32_t prefixLength = UnitsOf(prefix).length;
  if (prefixLength == length_) throw IllegalFileName();
  return FileName(units_ + prefixLength, static_cast<uint16_t>(length_ - prefixLength));
}

FileName FileName::BaseName() const {
  const char16_t* const end = units_ + length_;
  const char16_t* lastDot = end;
  for (const char16_t* unit = units_; unit != end; ++unit) {
    if (*unit == u'.') lastDot = unit;
  }
  return FileName(units_, static_cast<uint16_t>(lastDot - units_));
}

FileName FileName::PrefixDigits() const {
  uint16_t count = 0;
  while (count < length_ && units_[count] >= u'0' && units_[count] <= u'9') ++count;
  return FileName(units_, count);
}

FileName FileName::Concatenate(const FileName& other) const {
  if (length_ + other.length_ > kMaxLength) throw IllegalFileName();
  FileName joined(units_, length_);
  std::copy(other.units_, other.units_ + other.length_, joined.units_ + length_);
  joined.length_ = static_cast<uint16_t>(length_ + other.length_);
  return joined;
}

bool FileName::MatchesWildCard(const char* pattern) const {
  return WildCardMatcher(units_, length_).Matches(pattern == nullptr ? "" : pattern);
}

VelmarFileType FileName::ExtensionType() const {
  const AutoUString<UTF8> text = MakeUTF8String();
  const uint32_t length = text.Length();
  // 255 units never make more than 1020 bytes of UTF-8; a longer text
  // would be no name.
  if (length == 0 || length > 1020) throw IllegalFileName();
  uint32_t dot = length - 1;
  while (dot > 0 && text.Start()[dot] != '.') --dot;
  return AdviceFileTypes::TypeOfExtension(ConstData(text.Start() + dot, length - dot));
}

AutoUString<UTF8> FileName::MakeUTF8String() const {
  return Transcoder<UTF8, UTF16>()(AsUString());
}

Stringy FileName::MakeStringy() const {
  const AutoUString<UTF8> text = MakeUTF8String();
  return Stringy(text.Start(), text.Length());
}

}  // namespace MacintoshPlatform
