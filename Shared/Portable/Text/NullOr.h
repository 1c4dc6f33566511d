// NullOr<T>: an optional value held through one owned heap object; null means
// no value. Copies are deep: a copy holds its own heap copy of the value.
#ifndef KVE_TEXT_NULL_OR_H
#define KVE_TEXT_NULL_OR_H

#include <utility>

template <typename T>
class NullOr {
 public:
  NullOr() = default;
  // Implicit, as with std::optional: a value is a NullOr that holds it.
  // NOLINTNEXTLINE(google-explicit-constructor)
  NullOr(const T& value) : value_(new T(value)) {}
  // NOLINTNEXTLINE(google-explicit-constructor)
  NullOr(T&& value) : value_(new T(std::move(value))) {}
  NullOr(const NullOr& other) : value_(other.value_ == nullptr ? nullptr : new T(*other.value_)) {}
  NullOr(NullOr&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
  ~NullOr() { delete value_; }

  NullOr& operator=(const NullOr& other) {
    if (this != &other) {
      // Copy before freeing, so a failed copy leaves this value in place.
      T* copy = other.value_ == nullptr ? nullptr : new T(*other.value_);
      delete value_;
      value_ = copy;
    }
    return *this;
  }
  NullOr& operator=(NullOr&& other) noexcept {
    if (this != &other) {
      delete value_;
      value_ = std::exchange(other.value_, nullptr);
    }
    return *this;
  }

  bool IsNull() const { return value_ == nullptr; }
  // Access requires a value; test IsNull first.
  const T& operator*() const { return *value_; }
  T& operator*() { return *value_; }
  const T* operator->() const { return value_; }
  T* operator->() { return value_; }

  void Set(const T& value) { *this = NullOr(value); }
  void MakeNull() {
    delete value_;
    value_ = nullptr;
  }

 private:
  T* value_ = nullptr;
};

#endif
