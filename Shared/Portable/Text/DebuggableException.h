// The two roots of the library's error classes.
//
// An error that needs no text derives from DebuggableException and is known by
// its class alone: what() is the class's run-time type name in the encoded form
// the platform's type information records (for example "12DataOverflow").
// An error with a message derives from ExceptionPL, which owns a heap copy of it.
#ifndef KVE_TEXT_DEBUGGABLE_EXCEPTION_H
#define KVE_TEXT_DEBUGGABLE_EXCEPTION_H

#include <exception>

class ConstData;

class DebuggableException : public std::exception {
 public:
  // The most-derived class's type name; never null, never allocates.
  const char* what() const noexcept override;
};

class ExceptionPL : public DebuggableException {
 public:
  explicit ExceptionPL(const char* text);
  explicit ExceptionPL(ConstData text);
  ExceptionPL(const ExceptionPL& other);
  ExceptionPL& operator=(const ExceptionPL& other);
  ~ExceptionPL() override;

  const char* what() const noexcept override;

 protected:
  // For derived classes that compute their text after construction.
  ExceptionPL();
  void Construct(ConstData text);

 private:
  char* message_ = nullptr;  // owned, NUL-terminated
};

#endif
