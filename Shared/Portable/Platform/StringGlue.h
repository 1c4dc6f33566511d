// Making platform strings from text and text from platform strings.
//
// Every function that makes a string returns it in a holder and throws
// CFStringCreateError instead of ever returning none.
#ifndef KVE_PLATFORM_STRING_GLUE_H
#define KVE_PLATFORM_STRING_GLUE_H

#include <cstddef>
#include <string>

#include "Platform/PlatformString.h"
#include "Text/ConstData.h"
#include "Text/DebuggableException.h"
#include "Text/UnicodeText.h"

// The text was not valid in its encoding, or there was no text.
class CFStringCreateError : public DebuggableException {};

// From UTF-16 code units, taken as they are (unpaired surrogates included).
AutoCFString MakeCFString(const unsigned short* units, size_t length);
AutoCFString MakeCFString(const char16_t* units, size_t length);
// From a zero-terminated byte text in encoding.
AutoCFString MakeCFString(const char* text, StringEncoding encoding);
// From bytes in encoding; a 0 byte is an ordinary character here.
AutoCFString MakeCFString(ConstData bytes, StringEncoding encoding);
AutoCFString MakeCFString(const std::string& bytes, StringEncoding encoding);
// From UTF-8 text; a byte-order mark is kept as a character.
AutoCFString MakeCFString(UStringRef<UTF8> text);

// The string's bytes in encoding, exactly as long as the conversion made
// them: a character the encoding lacks becomes lossByte, and with a lossByte
// of 0 the text ends before the first such character. A null string gives the
// empty text.
std::string MakeString(CFStringRef string, StringEncoding encoding, char lossByte);

// The one shared empty string, made on first use; each call hands out one
// more reference to it.
AutoCFString EmptyCFString();

// Another reference to string (none for null).
AutoCFString Duplicate(CFStringRef string);

#endif
