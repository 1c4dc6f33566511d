// The platform result code as a value, and the two memory failures.
//
// OSError is thrown and caught by class (the FileError family derives from
// it) and carries nothing but the code, which is also all it tells of itself.
// Assigning is "first error wins": a chain of steps can assign every result
// and the object keeps the first failure.
#ifndef KVE_PLATFORM_OS_ERROR_H
#define KVE_PLATFORM_OS_ERROR_H

#include <cstdint>

#include "Text/DebuggableException.h"

// How an exception that carries nothing but a platform result code describes
// itself: "error <code>", made when asked, without allocating.
class ErrorCodeText {
 public:
  const char* Of(int32_t code) const noexcept;

 private:
  mutable char text_[24] = {};
};

class OSError : public DebuggableException {
 public:
  // The platform's out-of-memory result.
  static constexpr int32_t kMemoryFull = -108;

  // Implicit: a platform call's result code is an OSError wherever one is
  // expected, which keeps "first error wins" chains short.
  // NOLINTNEXTLINE(google-explicit-constructor)
  OSError(long code = 0) : code_(static_cast<int32_t>(code)) {}
  OSError(const OSError& other) = default;

  // Stores code only while no error is held.
  OSError& operator=(long code) {
    if (code_ == 0) code_ = static_cast<int32_t>(code);
    return *this;
  }
  OSError& operator=(const OSError& other) { return *this = static_cast<long>(other.code_); }

  int32_t GetCode() const { return code_; }
  // "error <code>".
  const char* what() const noexcept override { return text_.Of(code_); }
  bool IsError() const { return code_ != 0; }

  // Forgives an expected result: the held code becomes 0 if it is code.
  void Fix(long code) {
    if (code_ == static_cast<int32_t>(code)) code_ = 0;
  }

  // Hooks for diagnostics builds; this system reports nothing through them.
  void AnnounceError(long) {}
  void AnnounceCancellation(long, long) {}
  void AnnounceDuplication(long) {}
  void AnnounceDestruction(long) {}
  void Debug(long) {}
  void Debug() const {}

 private:
  int32_t code_;
  ErrorCodeText text_;
};

class MemoryError : public OSError {
 public:
  using OSError::OSError;
  using OSError::operator=;
};

class MemoryFullError : public MemoryError {
 public:
  MemoryFullError() : MemoryError(kMemoryFull) {}
  using MemoryError::MemoryError;
  using MemoryError::operator=;
};

// Throws MemoryFullError for the out-of-memory result, OSError for any other.
[[noreturn]] void ThrowRealOSError(long code);

#endif
