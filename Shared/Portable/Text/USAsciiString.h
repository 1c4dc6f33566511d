// An owned text whose bytes are all plain ASCII (0..127), so that it can be
// handed to anything expecting 7-bit text without a transcoding step.
#ifndef KVE_TEXT_US_ASCII_STRING_H
#define KVE_TEXT_US_ASCII_STRING_H

#include <cstdint>
#include <string>

#include "Text/ConstData.h"

// A byte from 128 up was offered to a USAsciiString.
class NotUSAscii : public DebuggableException {};

class USAsciiString {
 public:
  USAsciiString() = default;
  // Throws NotUSAscii when text holds a byte from 128 up.
  explicit USAsciiString(ConstData text);

  uint32_t Length() const { return static_cast<uint32_t>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  // NUL-terminated; valid while this value is unchanged.
  const char* CString() const { return text_.c_str(); }
  // Implicit: the text is read wherever bytes are read.
  // NOLINTNEXTLINE(google-explicit-constructor)
  operator ConstData() const { return ConstData(text_.data(), Length()); }

  friend bool operator==(const USAsciiString& a, const USAsciiString& b) {
    return a.text_ == b.text_;
  }
  friend bool operator!=(const USAsciiString& a, const USAsciiString& b) { return !(a == b); }

 private:
  std::string text_;
};

#endif
