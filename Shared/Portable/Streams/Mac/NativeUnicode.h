// Conversions between wide text and the system library's local multibyte
// encoding. Both follow the process's current locale (LC_CTYPE), which the
// caller owns; a text holding a 0 unit is converted only up to that unit.
#ifndef KVE_STREAMS_MAC_NATIVE_UNICODE_H
#define KVE_STREAMS_MAC_NATIVE_UNICODE_H

#include "Text/ConstDataOfCapacity.h"
#include "Text/UnicodeText.h"

namespace MacintoshPlatform {

// The locale cannot express a wide character of the text.
class WideToMultiByteConvertError : public DebuggableException {};
// The text is not valid in the locale's multibyte encoding.
class MultiByteToWideConvertError : public DebuggableException {};

// The name the system library gives the current multibyte encoding (such as
// "UTF-8"); throws ConstDataCapacityExceeded for a name over 48 bytes.
ConstDataOfCapacity<48> IANAEncodingName(Local8Bit tag);

// An empty result (also for a text that converts to nothing) has null pointers.
AutoUString<Local8Bit> FromNativeUnicode(UStringRef<UTF32> text);
AutoUString<UTF32> ToNativeUnicode(UStringRef<Local8Bit> text);

}  // namespace MacintoshPlatform

#endif
