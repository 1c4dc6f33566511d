// The platform layer's data blocks, dictionaries and the other values a
// property list can hold. All are immutable once made.
#ifndef KVE_PLATFORM_PLATFORM_VALUES_H
#define KVE_PLATFORM_PLATFORM_VALUES_H

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/AbsoluteTime.h"
#include "Platform/PlatformObject.h"
#include "Platform/PlatformString.h"
#include "Text/ConstData.h"

class PlatformData : public PlatformObject {
 public:
  static constexpr Kind kKind = Kind::kData;

  explicit PlatformData(ConstData bytes)
      : PlatformObject(kKind), bytes_(bytes.Start(), bytes.End()) {}
  explicit PlatformData(std::vector<unsigned char> bytes)
      : PlatformObject(kKind), bytes_(std::move(bytes)) {}

  ConstData Bytes() const { return ConstData(bytes_.data(), static_cast<uint32_t>(bytes_.size())); }
  uint32_t Length() const { return static_cast<uint32_t>(bytes_.size()); }

 protected:
  ~PlatformData() override = default;

 private:
  const std::vector<unsigned char> bytes_;
};

// A property-list integer (signed 64-bit) or real.
class PlatformNumber : public PlatformObject {
 public:
  static constexpr Kind kKind = Kind::kNumber;

  explicit PlatformNumber(int64_t integer)
      : PlatformObject(kKind),
        isInteger_(true),
        integer_(integer),
        real_(static_cast<double>(integer)) {}
  explicit PlatformNumber(double real)
      : PlatformObject(kKind), isInteger_(false), integer_(Truncated(real)), real_(real) {}

  bool IsInteger() const { return isInteger_; }
  int64_t IntegerValue() const { return integer_; }
  double RealValue() const { return real_; }

 protected:
  ~PlatformNumber() override = default;

 private:
  // Toward zero; 0 for what has no signed 64-bit value (NaN, out of range).
  static int64_t Truncated(double real);

  const bool isInteger_;
  const int64_t integer_;
  const double real_;
};

class PlatformBoolean : public PlatformObject {
 public:
  static constexpr Kind kKind = Kind::kBoolean;

  explicit PlatformBoolean(bool value) : PlatformObject(kKind), value_(value) {}
  bool Value() const { return value_; }

 protected:
  ~PlatformBoolean() override = default;

 private:
  const bool value_;
};

class PlatformDate : public PlatformObject {
 public:
  static constexpr Kind kKind = Kind::kDate;

  explicit PlatformDate(CFAbsoluteTime time) : PlatformObject(kKind), time_(time) {}
  CFAbsoluteTime Time() const { return time_; }

 protected:
  ~PlatformDate() override = default;

 private:
  const CFAbsoluteTime time_;
};

class PlatformArray : public PlatformObject {
 public:
  static constexpr Kind kKind = Kind::kArray;

  explicit PlatformArray(std::vector<AutoRef<PlatformObject>> items)
      : PlatformObject(kKind), items_(std::move(items)) {}

  uint32_t Count() const { return static_cast<uint32_t>(items_.size()); }
  // Borrowed: valid while the array is.
  CFTypeRef At(uint32_t index) const { return items_.at(index); }

 protected:
  ~PlatformArray() override = default;

 private:
  const std::vector<AutoRef<PlatformObject>> items_;
};

// String keys to values of any kind.
class PlatformDictionary : public PlatformObject {
 public:
  static constexpr Kind kKind = Kind::kDictionary;
  using Entries = std::map<std::u16string, AutoRef<PlatformObject>, std::less<>>;

  explicit PlatformDictionary(Entries entries)
      : PlatformObject(kKind), entries_(std::move(entries)) {}

  uint32_t Count() const { return static_cast<uint32_t>(entries_.size()); }
  const Entries& AllEntries() const { return entries_; }
  // The value under key, borrowed (valid while the dictionary is), or null.
  CFTypeRef Find(std::u16string_view key) const;

 protected:
  ~PlatformDictionary() override = default;

 private:
  const Entries entries_;
};

using CFDataRef = const PlatformData*;
using CFDictionaryRef = const PlatformDictionary*;

class AutoCFData : public AutoRef<PlatformData> {
 public:
  using AutoRef::AutoRef;
  // Implicit: the generic holder the platform's calls return becomes this one.
  // NOLINTNEXTLINE(google-explicit-constructor)
  AutoCFData(AutoRef<PlatformData> other) noexcept : AutoRef(std::move(other)) {}
  static void DisposeCFDataRef(CFDataRef data) { Dispose(data); }
};

class AutoCFDictionary : public AutoRef<PlatformDictionary> {
 public:
  using AutoRef::AutoRef;
  // Implicit: the generic holder the platform's calls return becomes this one.
  // NOLINTNEXTLINE(google-explicit-constructor)
  AutoCFDictionary(AutoRef<PlatformDictionary> other) noexcept : AutoRef(std::move(other)) {}
  static void DisposeCFDictionaryRef(CFDictionaryRef dictionary) { Dispose(dictionary); }
};

#endif
