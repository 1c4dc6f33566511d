#include "Files/FileDataSink.h"

#include <algorithm>
#include <cstring>

#include "Files/FileErrors.h"

namespace {

// Copies n bytes, n at most 16, with a few moves of fixed size instead of a
// call: most pieces are that short, and for them the call would cost more
// than the copy. The two moves of a size overlap where n falls between sizes.
inline void CopyShort(unsigned char* to, const unsigned char* from, uint32_t n) {
  if (n >= 8) {
    uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + n - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + n - 8, &tail, 8);
  } else if (n >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + n - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + n - 4, &tail, 4);
  } else if (n != 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

constexpr uint32_t kShortPiece = 16;

}  // namespace

DataReceiver& FileDataSink::operator()(MacintoshPlatform::FileWritingPath& path, uint64_t offset) {
  path_ = &path;
  offset_ = offset;
  return *this;
}

void FileDataSink::Start() {
  if (path_ == nullptr) throw FileNotOpenError();
  // Not zeroed: only what Receive copies in is ever written.
  if (!buffer_) buffer_.reset(new unsigned char[kBufferSize]);
  writer_.Start(*path_, offset_);
  held_ = 0;
  failure_ = nullptr;
  streaming_ = true;
}

void FileDataSink::Receive(ConstData data) {
  // Most pieces are a few bytes that fit beside what is held: one copy and
  // nothing else.
  const uint32_t length = data.Length();
  if (streaming_ && length < kBufferSize - held_) {
    if (length <= kShortPiece) {
      CopyShort(buffer_.get() + held_, data.Start(), length);
    } else {
      std::memcpy(buffer_.get() + held_, data.Start(), length);
    }
    held_ += length;
    return;
  }
  ReceiveAcrossBuffers(data);
}

void FileDataSink::ReceiveAcrossBuffers(ConstData data) {
  if (!buffer_) throw FileNotOpenError();
  ThrowIfFailed();
  // Fill, write, and go on with the rest.
  const unsigned char* next = data.Start();
  uint32_t left = data.Length();
  while (left > 0) {
    const uint32_t taken = std::min(left, kBufferSize - held_);
    std::memcpy(buffer_.get() + held_, next, taken);
    held_ += taken;
    next += taken;
    left -= taken;
    if (held_ == kBufferSize) WriteHeld();
  }
}

void FileDataSink::ReceiveEnd() {
  if (path_ == nullptr) throw FileNotOpenError();
  ThrowIfFailed();
  if (held_ != 0) WriteHeld();
  if (flushMode_ == flushToDevice) path_->Flush();
}

void FileDataSink::WriteHeld() {
  try {
    writer_ << ConstData(buffer_.get(), held_);
  } catch (...) {
    failure_ = std::current_exception();
    streaming_ = false;
    throw;
  }
  held_ = 0;
}

void FileDataSink::ThrowIfFailed() const {
  if (failure_) std::rethrow_exception(failure_);
}
