// The name of one entry inside its directory: up to 255 UTF-16 code units,
// held inline so that names are built, copied and compared without the heap.
//
// Names are compared unit by unit, without Unicode normalisation. Case is
// folded only for "a" to "z", never by locale. Operations that take a name as
// a byte text compare each byte, read as a signed 8-bit value, with one unit,
// so only ASCII bytes can ever match.
#ifndef KVE_FILES_MAC_FILE_NAME_H
#define KVE_FILES_MAC_FILE_NAME_H

#include <cstdint>

#include "Files/FileTypes.h"
#include "Platform/PlatformString.h"
#include "Text/ConstData.h"
#include "Text/Stringy.h"
#include "Text/UnicodeText.h"

namespace MacintoshPlatform {

class FileName {
 public:
  static constexpr uint16_t kMaxLength = 255;

  // The empty name; only the derived operations produce one otherwise.
  FileName() = default;
  // A zero-terminated text in encoding, by the rules of Set(ConstData, encoding).
  explicit FileName(const char* text, StringEncoding encoding = StringEncoding::kUTF8);

  // Throws IllegalFileNameLength for no bytes, CFStringCreateError for bytes
  // not valid in encoding, and then as Set(CFStringRef).
  void Set(ConstData bytes, StringEncoding encoding);
  // Throws IllegalFileName for no string or a unit "/" or 0, and
  // IllegalFileNameLength for more than 255 units; the empty string gives the
  // empty name. A name that throws is left as it was.
  void Set(CFStringRef string);

  uint16_t Length() const { return length_; }
  const char16_t* Units() const { return units_; }
  UStringRef<UTF16> AsUString() const { return {units_, units_ + length_}; }

  static bool Equal(const FileName& a, const FileName& b);
  // At the first differing unit, a's minus b's; otherwise the difference of
  // the lengths. Wraps to 16 bits as the unit difference may not fit.
  static int16_t StrCmp(const FileName& a, const FileName& b);
  static int16_t CompareIgnoreCase(const FileName& a, const FileName& b);

  bool HasPrefix(const FileName& prefix, bool ignoreCase) const;
  bool HasPrefix(const char* prefix, bool ignoreCase) const;
  bool HasSuffix(const FileName& suffix, bool ignoreCase) const;
  bool HasSuffix(const char* suffix, bool ignoreCase) const;
  // The suffix, behind a "." of the name unless it begins with its own: "txt"
  // and ".txt" both match "a.txt"; "txt" matches neither "atxt" nor "txt".
  bool HasExtension(const FileName& extension, bool ignoreCase) const;
  bool HasExtension(const char* extension, bool ignoreCase) const;
  // The name without the extension's units (so a trailing "." stays when the
  // extension has none). ExtensionDoesNotMatch when it does not match,
  // IllegalFileName when it is the whole name.
  FileName NameBeforeExtension(const FileName& extension, bool ignoreCase) const;
  FileName NameBeforeExtension(const char* extension, bool ignoreCase) const;
  // PrefixDoesNotMatch when it does not match, IllegalFileName when it is the
  // whole name.
  FileName NameAfterPrefix(const FileName& prefix, bool ignoreCase) const;
  FileName NameAfterPrefix(const char* prefix, bool ignoreCase) const;

  // The units before the last "."; the whole name when it has none.
  FileName BaseName() const;
  // The leading run of the digits "0" to "9"; may be empty.
  FileName PrefixDigits() const;
  // IllegalFileName when the two would exceed 255 units.
  FileName Concatenate(const FileName& other) const;

  // pattern is a zero-terminated byte text: "?" takes one unit, "*" any run
  // of units, every other byte itself, case-sensitively. A "*" that meets a
  // "*" in the name is first taken as that character.
  bool MatchesWildCard(const char* pattern) const;

  // The type whose extension the name carries: the text from its last "."
  // (a "." that begins the name does not count), or the whole name when it
  // has none, looked up with AdviceFileTypes::TypeOfExtension.
  // IllegalFileName for the empty name.
  VelmarFileType ExtensionType() const;

  // Throws InvalidTextEncoding for a name holding an unpaired surrogate.
  AutoUString<UTF8> MakeUTF8String() const;
  Stringy MakeStringy() const;

 private:
  FileName(const char16_t* units, uint16_t length);

  uint16_t length_ = 0;
  char16_t units_[kMaxLength] = {};
};

}  // namespace MacintoshPlatform

#endif
