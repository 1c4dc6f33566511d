/*
 * Implements both error roots. DebuggableException's what() reports the type name of the
 * most-derived class. ExceptionPL allocates its message on the heap, makes a fresh copy on copy
 * and on assignment, and frees it in its destructor.
 */
#include "Text/DebuggableException.h"

#include <cstring>
#include <typeinfo>

#include "Text/ConstData.h"

namespace {

// Skips memcpy when length is 0, so an empty source is never read; the terminator is always
// written.
char* CopyWithTerminator(const void* bytes, size_t length) {
  char* copy = new char[length + 1];
  if (length != 0) std::memcpy(copy, bytes, length);
  copy[length] = '\0';
  return copy;
}

}  // namespace

// typeid on the dereferenced object yields the most-derived class, not DebuggableException.
const char* DebuggableException::what() const noexcept { return typeid(*this).name(); }

// Starts with an allocated empty text, so what() has a string to return before any Construct call.
ExceptionPL::ExceptionPL() : message_(CopyWithTerminator("", 0)) {}

ExceptionPL::ExceptionPL(const char* text)
    : message_(CopyWithTerminator(text, std::strlen(text))) {}

ExceptionPL::ExceptionPL(ConstData text)
    : message_(CopyWithTerminator(text.Start(), text.Length())) {}

ExceptionPL::ExceptionPL(const ExceptionPL& other)
    : DebuggableException(other),
      message_(CopyWithTerminator(other.message_, std::strlen(other.message_))) {}

ExceptionPL& ExceptionPL::operator=(const ExceptionPL& other) {
  if (this != &other) {
    // Copy first so that a failed allocation leaves this object intact.
    char* copy = CopyWithTerminator(other.message_, std::strlen(other.message_));
    delete[] message_;
    message_ = copy;
  }
  return *this;
}

ExceptionPL::~ExceptionPL() { delete[] message_; }

const char* ExceptionPL::what() const noexcept { return message_; }

void ExceptionPL::Construct(ConstData text) {
  char* copy = CopyWithTerminator(text.Start(), text.Length());
  // The new copy exists before the old one is freed, so a failed allocation leaves the old message
  // in place.
  delete[] message_;
  message_ = copy;
}
