#include "Files/FileDataSink.h"

#include "Files/FileErrors.h"

DataReceiver& FileDataSink::operator()(MacintoshPlatform::FileWritingPath& path, uint64_t offset) {
  path_ = &path;
  offset_ = offset;
  return *this;
}

void FileDataSink::Start() {
  if (path_ == nullptr) throw FileNotOpenError();
  writer_.Start(*path_, offset_);
}

void FileDataSink::Receive(ConstData data) { writer_ << data; }

void FileDataSink::ReceiveEnd() {
  if (path_ == nullptr) throw FileNotOpenError();
  if (flushMode_ == flushToDevice) path_->Flush();
}
