/*
 * Builds platform strings from UTF-16 units, from bytes in a named encoding, or from UTF-8 text,
 * and turns them back into bytes. Each byte form decodes through DecodeText and throws
 * CFStringCreateError when decoding fails. Each successful form ends in MakeFromUnits.
 * EmptyCFString and Duplicate make nothing new; they only hand out another reference.
 */
#include "Platform/StringGlue.h"

namespace {

AutoCFString MakeFromUnits(std::u16string units) {
  return MakePlatformObject<PlatformString>(std::move(units));
}

}  // namespace

AutoCFString MakeCFString(const char16_t* units, size_t length) {
  // A null pointer has no units to copy, so it is refused unless nothing is asked for.
  if (units == nullptr && length != 0) throw CFStringCreateError();
  // Length 0 takes the empty constructor, so a null pointer never reaches std::u16string.
  return MakeFromUnits(length == 0 ? std::u16string() : std::u16string(units, length));
}

AutoCFString MakeCFString(const unsigned short* units, size_t length) {
  static_assert(sizeof(unsigned short) == sizeof(char16_t), "UTF-16 units are 16 bits");
  // The sizes match, so the units are read in place, and the char16_t form does the null check.
  return MakeCFString(reinterpret_cast<const char16_t*>(units), length);
}

AutoCFString MakeCFString(const char* text, StringEncoding encoding) {
  if (text == nullptr) throw CFStringCreateError();
  // The ConstData form does the decoding, so both throw alike for invalid bytes.
  return MakeCFString(ConstData(text), encoding);
}

AutoCFString MakeCFString(ConstData bytes, StringEncoding encoding) {
  std::optional<std::u16string> units = DecodeText(bytes, encoding);
  if (!units) throw CFStringCreateError();
  return MakeFromUnits(std::move(*units));
}

AutoCFString MakeCFString(const std::string& bytes, StringEncoding encoding) {
  return MakeCFString(ConstData(bytes), encoding);
}

AutoCFString MakeCFString(UStringRef<UTF8> text) {
  return MakeCFString(ConstData(text.Start(), text.End()), StringEncoding::kUTF8);
}

std::string MakeString(CFStringRef string, StringEncoding encoding, char lossByte) {
  // Unlike the making functions, a null string gives empty text instead of throwing.
  if (string == nullptr) return std::string();
  return EncodeText(string->Units(), encoding, lossByte);
}

AutoCFString EmptyCFString() {
  // A failed first making throws out of the initialisation, which the next
  // call then runs again.
  static const AutoCFString sEmpty = MakeFromUnits(std::u16string());
  // sEmpty keeps its own reference for the whole run, so the shared string is never freed while
  // callers drop theirs.
  return AutoCFString::Retaining(sEmpty);
}

AutoCFString Duplicate(CFStringRef string) { return AutoCFString::Retaining(string); }
