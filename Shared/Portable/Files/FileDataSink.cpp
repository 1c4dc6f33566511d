#include "Files/FileDataSink.h"

#include <algorithm>
#include <cstring>

#include "Files/FileErrors.h"

namespace {

// Copies n bytes, n at most 16, with a few moves of fixed size instead of a
// call: most pieces are that short (a single byte most often: "<", ">", a
// tab), and for them the call would cost more than the copy. The two moves
// of a size overlap where n falls between sizes.
template <typename Word>
inline void CopyOverlapping(unsigned char* to, const unsigned char* from, uint32_t n) {
  Word head, tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
}

inline void CopyShort(unsigned char* to, const unsigned char* from, uint32_t n) {
  if (n == 1) {
    *to = *from;
  } else if (n >= 8) {
    CopyOverlapping<uint64_t>(to, from, n);
  } else if (n >= 4) {
    CopyOverlapping<uint32_t>(to, from, n);
  } else if (n >= 2) {
    CopyOverlapping<uint16_t>(to, from, n);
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
  shortRoomEnd_ = kBufferSize - kShortPiece;
}

void FileDataSink::Receive(ConstData data) {
  // Most pieces are a few bytes, with room for them beside what is held:
  // a few moves and nothing else, no call.
  const uint32_t length = data.Length();
  const uint32_t held = held_;
  if (length <= kShortPiece && held < shortRoomEnd_) {
    CopyShort(buffer_.get() + held, data.Start(), length);
    held_ = held + length;
    return;
  }
  ReceiveOther(data);
}

void FileDataSink::ReceiveOther(ConstData data) {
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
    shortRoomEnd_ = 0;
    throw;
  }
  held_ = 0;
}

void FileDataSink::ThrowIfFailed() const {
  if (failure_) std::rethrow_exception(failure_);
}
