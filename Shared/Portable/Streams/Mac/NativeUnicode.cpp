#include "Streams/Mac/NativeUnicode.h"

#include <langinfo.h>

#include <cstdlib>
#include <cwchar>
#include <memory>

namespace MacintoshPlatform {

namespace {

// The wide character of this system library is a 32-bit code point, so UTF-32
// units are handed to it in place.
static_assert(sizeof(wchar_t) == sizeof(char32_t), "wide characters must be 32-bit");

constexpr size_t kConversionFailed = static_cast<size_t>(-1);

const wchar_t* AsWide(const char32_t* units) { return reinterpret_cast<const wchar_t*>(units); }
wchar_t* AsWide(char32_t* units) { return reinterpret_cast<wchar_t*>(units); }

// Sizes the result with a first pass, then converts into a block of that size
// plus the terminator. Convert(target, source, limit) has the shape of
// wcstombs/mbstowcs. The locale cannot change between the passes (one thread),
// and the limit keeps the second pass inside the block even if it did.
template <class ToTag, class FromUnit, class Convert, class Error>
AutoUString<ToTag> ConvertTerminated(const FromUnit* source, Convert convert, Error error) {
  using ToUnit = typename ToTag::Unit;
  const size_t length = convert(nullptr, source, 0);
  if (length == kConversionFailed) throw error;
  if (length == 0) return AutoUString<ToTag>();
  std::unique_ptr<ToUnit[]> block(new ToUnit[length + 1]);
  const size_t written = convert(block.get(), source, length);
  if (written == kConversionFailed) throw error;
  if (written == 0) return AutoUString<ToTag>();
  block[written] = 0;
  return AutoUString<ToTag>(std::move(block), static_cast<uint32_t>(written));
}

}  // namespace

ConstDataOfCapacity<48> IANAEncodingName(Local8Bit /*tag*/) {
  return ConstDataOfCapacity<48>(ConstData(nl_langinfo(CODESET)));
}

AutoUString<Local8Bit> FromNativeUnicode(UStringRef<UTF32> text) {
  const AutoNullTerminated<char32_t> source(text.Start(), text.End(), text.Terminated());
  return ConvertTerminated<Local8Bit>(
      source.Text(),
      [](char* target, const char32_t* from, size_t limit) {
        return std::wcstombs(target, AsWide(from), limit);
      },
      WideToMultiByteConvertError());
}

AutoUString<UTF32> ToNativeUnicode(UStringRef<Local8Bit> text) {
  const AutoNullTerminated<char> source(text.Start(), text.End(), text.Terminated());
  return ConvertTerminated<UTF32>(
      source.Text(),
      [](char32_t* target, const char* from, size_t limit) {
        return std::mbstowcs(AsWide(target), from, limit);
      },
      MultiByteToWideConvertError());
}

}  // namespace MacintoshPlatform
