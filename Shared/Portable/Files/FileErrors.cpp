/*
 * Implements FileIOError. Its code and two paths live in a heap State behind a pointer that every
 * constructor sets, so copies share nothing and the const what() can still render into the
 * object's own storage. Constructors delegate down to the default one, each adding one field.
 * Copying goes through the assignment operator, which takes the code and paths but never the
 * rendered message.
 */
#include "Files/FileErrors.h"

#include <typeinfo>

#include "Files/Mac/FileLocation.h"
#include "Files/Mac/FileResults.h"
#include "Text/Numeral.h"

struct FileIOError::State {
  int32_t code = 0;
  std::string firstPath;
  std::string secondPath;
  std::string message;  // what() renders into it; copies never take it
};

FileIOError::FileIOError() : state_(std::make_unique<State>()) {}

FileIOError::FileIOError(int32_t code) : FileIOError() { state_->code = code; }

FileIOError::FileIOError(ConstData path, int32_t code) : FileIOError(code) {
  state_->firstPath = MakeString(path);
}

FileIOError::FileIOError(ConstData path1, ConstData path2, int32_t code)
    : FileIOError(path1, code) {
  state_->secondPath = MakeString(path2);
}

// The path is read without the length limit of POSIXPath(): an error that
// throws while it is being made would hide itself.
FileIOError::FileIOError(const MacintoshPlatform::FileLocation& location, int32_t code)
    : FileIOError(code) {
  // An empty location leaves the first path empty, so the message gets no " on" part.
  if (!location.IsEmpty()) state_->firstPath = location.URL()->Path();
}

FileIOError::FileIOError(const FileIOError& other)
    : DebuggableException(other), state_(std::make_unique<State>()) {
  *this = other;
}

FileIOError& FileIOError::operator=(const FileIOError& other) {
  // Self-assignment is skipped. The local copies are made before anything here changes, and the
  // code store and the swaps cannot throw.
  if (this != &other) {
    // Copy the paths first so that a failed allocation leaves this error whole.
    std::string firstPath = other.state_->firstPath;
    std::string secondPath = other.state_->secondPath;
    state_->code = other.state_->code;
    state_->firstPath.swap(firstPath);
    state_->secondPath.swap(secondPath);
  }
  return *this;
}

FileIOError::~FileIOError() = default;

const char* FileIOError::what() const noexcept {
  try {
    // what() is const, but State is reached through a pointer, so its message can still be written
    // here.
    state_->message = MakeErrorMessage();
    return state_->message.c_str();
  } catch (const std::exception&) {
    return DebuggableException::what();
  }
}

std::string FileIOError::MakeErrorMessage() const {
  std::string message = "File error \"";
  message += typeid(*this).name();
  message += '"';
  if (!state_->firstPath.empty()) message += " on \"" + state_->firstPath + '"';
  if (!state_->secondPath.empty()) message += " and \"" + state_->secondPath + '"';
  // The code is shown as unsigned 32-bit, so -43 prints as 4294967253.
  if (state_->code != 0) message += ": " + MakeErrorString(static_cast<uint32_t>(state_->code));
  return message;
}

int32_t FileIOError::GetCode() const { return state_->code; }

const std::string& FileIOError::FirstPath() const { return state_->firstPath; }

const std::string& FileIOError::SecondPath() const { return state_->secondPath; }

NotAFileError::NotAFileError() : FileError(MacintoshPlatform::FileResult::kNotAFile) {}
