// The platform layer's string: an immutable run of UTF-16 code units, the
// form the file system's names take, and the byte encodings it converts from
// and to.
#ifndef KVE_PLATFORM_PLATFORM_STRING_H
#define KVE_PLATFORM_PLATFORM_STRING_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/PlatformObject.h"
#include "Text/ConstData.h"

// The byte encodings text is decoded from and encoded into. Paths and
// property-list text are UTF-8.
enum class StringEncoding : uint8_t { kUTF8, kASCII, kISOLatin1 };

class PlatformString : public PlatformObject {
 public:
  static constexpr Kind kKind = Kind::kString;

  explicit PlatformString(std::u16string units) : PlatformObject(kKind), units_(std::move(units)) {}

  // May hold any unit, unpaired surrogates and 0 included.
  const std::u16string& Units() const { return units_; }
  uint32_t Length() const { return static_cast<uint32_t>(units_.size()); }

 protected:
  ~PlatformString() override = default;

 private:
  const std::u16string units_;
};

using CFStringRef = const PlatformString*;

class AutoCFString : public AutoRef<PlatformString> {
 public:
  using AutoRef::AutoRef;
  // Implicit: the generic holder the platform's calls return becomes this one.
  // NOLINTNEXTLINE(google-explicit-constructor)
  AutoCFString(AutoRef<PlatformString> other) noexcept : AutoRef(std::move(other)) {}
  static void DisposeCFStringRef(CFStringRef string) { Dispose(string); }
};

// The UTF-16 units of bytes in encoding; none when the bytes are not valid in
// it. UTF-8 is read strictly: no overlong forms, no encoded surrogates,
// nothing above U+10FFFF, no cut-off sequence. A byte-order mark is an
// ordinary character.
std::optional<std::u16string> DecodeText(ConstData bytes, StringEncoding encoding);

// The bytes of units in encoding. Each character the encoding cannot hold
// (an unpaired surrogate is one in every encoding) becomes lossByte; with a
// lossByte of 0 the conversion ends before the first such character.
std::string EncodeText(std::u16string_view units, StringEncoding encoding, char lossByte);

#endif
