// Decimal numerals read from UTF-8 text. Only ASCII digits count: any other
// character, including digits of other scripts, makes the text no numeral.
#ifndef KVE_STREAMS_UTF8_NUMERAL_H
#define KVE_STREAMS_UTF8_NUMERAL_H

#include "Text/UnicodeText.h"

// The value; NotANumeral or NumeralTooLarge as the ASCII readers throw them.
unsigned long long ReadUTF8DecimalNumeral64(UStringRef<UTF8> text);
unsigned int ReadUTF8DecimalNumeral(UStringRef<UTF8> text);

#endif
