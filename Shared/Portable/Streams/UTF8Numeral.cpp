#include "Streams/UTF8Numeral.h"

#include "Text/ConstData.h"
#include "Text/Numeral.h"

namespace {

// UTF-8 leaves ASCII bytes as they are, so the bytes read as ASCII directly.
ConstData Bytes(UStringRef<UTF8> text) { return ConstData(text.Start(), text.End()); }

}  // namespace

unsigned long long ReadUTF8DecimalNumeral64(UStringRef<UTF8> text) {
  return ReadAsciiDecimalNumeral64(Bytes(text));
}

unsigned int ReadUTF8DecimalNumeral(UStringRef<UTF8> text) {
  return ReadAsciiDecimalNumeral(Bytes(text));
}
