#include "Files/FileDataSink.h"

#include <algorithm>
#include <cstring>

#include "Files/FileErrors.h"
#include "Text/ShortCopy.h"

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
  open_ = true;
  failure_ = nullptr;
  shortRoomEnd_ = kBufferSize - kShortCopyLimit;
}

void FileDataSink::Receive(ConstData data) {
  // Most pieces are a few bytes, with room for them beside what is held:
  // a few moves and nothing else, no call.
  const uint32_t length = data.Length();
  const uint32_t held = held_;
  if (length <= kShortCopyLimit && held < shortRoomEnd_) {
    CopyShort(buffer_.get() + held, data.Start(), length);
    held_ = held + length;
    return;
  }
  ReceiveOther(data);
}

void FileDataSink::ReceiveOther(ConstData data) {
  if (!open_) throw FileNotOpenError();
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
  // Ended whatever happens next: a piece after it would be lost at the next Start.
  open_ = false;
  shortRoomEnd_ = 0;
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
