/*
 * Copies the range into the string only after every byte passes Ascii::Low(), otherwise throwing
 * NotUSAscii with nothing stored.
 */
#include "Text/USAsciiString.h"

#include <algorithm>

#include "Text/Ascii.h"

USAsciiString::USAsciiString(ConstData text) {
  const bool plain = std::all_of(text.Start(), text.End(),
                                 [](unsigned char c) { return Ascii::Low().Contains(c); });
  if (!plain) throw NotUSAscii();
  text_ = MakeString(text);
}
