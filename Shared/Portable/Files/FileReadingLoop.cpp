#include "Files/FileReadingLoop.h"

#include "Files/FileErrors.h"

FileReadingLoop::FileReadingLoop(Data buffer, const MacintoshPlatform::FileReadingPath& path,
                                 uint64_t begin)
    : buffer_(buffer) {
  Start(path, begin);
}

FileReadingLoop::FileReadingLoop(Data buffer, const MacintoshPlatform::FileReadingPath& path,
                                 uint64_t begin, uint64_t end)
    : buffer_(buffer) {
  Start(path, begin, end);
}

FileReadingLoop::FileReadingLoop(Data buffer, const MacintoshPlatform::FileReadingPath& path,
                                 Range<unsigned long long> range)
    : buffer_(buffer) {
  Start(path, range);
}

void FileReadingLoop::Start(const MacintoshPlatform::FileReadingPath& path, uint64_t begin) {
  Start(path, begin, path.Length());
}

void FileReadingLoop::Start(const MacintoshPlatform::FileReadingPath& path, uint64_t begin,
                            uint64_t end) {
  chunk_ = ConstData();
  remaining_ = 0;
  reader_.Start(path, begin);
  // A begin past end wraps around to a huge count; the first read then meets
  // the end of the file.
  remaining_ = end - begin;
  if (remaining_ != 0) Read();
}

FileReadingLoop& FileReadingLoop::operator++() {
  remaining_ -= chunk_.Length();
  chunk_ = ConstData();
  if (remaining_ != 0) Read();
  return *this;
}

void FileReadingLoop::Read() {
  if (reader_.Finished()) throw FileReadingLoopEndOfFileError();
  if (buffer_.IsEmpty()) throw DataOverflow();
  const uint32_t wanted =
      remaining_ < buffer_.Length() ? static_cast<uint32_t>(remaining_) : buffer_.Length();
  Buffer into(Data(buffer_.Start(), wanted));
  reader_ >> into;
  chunk_ = ConstData(buffer_.Start(), into.Cursor());
  // Nothing came although the length taken at the start promised more: the
  // file was cut short meanwhile, and the loop would never end.
  if (chunk_.IsEmpty()) throw FileReadingLoopEndOfFileError();
}
