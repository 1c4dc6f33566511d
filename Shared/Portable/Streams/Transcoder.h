// One-call conversions of a whole text, as stateless function objects:
//   AutoUString<UTF8> utf8 = Transcoder<UTF8, UTF16>()(name);
// Each returns an owned string with a 0 unit after it, or null pointers for
// an empty result, and throws as the streaming transcoders and the platform
// conversions do.
#ifndef KVE_STREAMS_TRANSCODER_H
#define KVE_STREAMS_TRANSCODER_H

#include <string>

#include "Text/UnicodeText.h"

template <class To, class From>
struct Transcoder;

template <>
struct Transcoder<UTF8, UTF16> {
  AutoUString<UTF8> operator()(UStringRef<UTF16> text) const;
};

template <>
struct Transcoder<UTF32, UTF8> {
  AutoUString<UTF32> operator()(UStringRef<UTF8> text) const;
};

// Through UTF-32 and the current locale's multibyte encoding.
template <>
struct Transcoder<Local8Bit, UTF8> {
  AutoUString<Local8Bit> operator()(UStringRef<UTF8> text) const;
};

template <class To, class From>
struct EncodingCaster;

// The UTF-8 bytes unchanged.
template <>
struct EncodingCaster<std::string, UStringRef<UTF8>> {
  static std::string Cast(UStringRef<UTF8> text) {
    if (text.IsEmpty()) return std::string();
    return std::string(reinterpret_cast<const char*>(text.Start()), text.Length());
  }
};

#endif
