// Reads a byte range of an open file chunk by chunk into the caller's
// buffer:
//
//   unsigned char buffer[4096];
//   for (FileReadingLoop loop(Data(buffer, sizeof buffer), path, 0); !loop.Finished(); ++loop)
//     parser << loop.Chunk();
//
// Each chunk is a view of the buffer, valid until the loop moves on.
#ifndef KVE_FILES_FILE_READING_LOOP_H
#define KVE_FILES_FILE_READING_LOOP_H

#include <cstdint>

#include "Files/FilePaths.h"
#include "Streams/Range.h"
#include "Text/ConstData.h"

class FileReadingLoop {
 public:
  // Not started: nothing remains.
  explicit FileReadingLoop(Data buffer) : buffer_(buffer) {}
  FileReadingLoop(Data buffer, const MacintoshPlatform::FileReadingPath& path, uint64_t begin);
  FileReadingLoop(Data buffer, const MacintoshPlatform::FileReadingPath& path, uint64_t begin,
                  uint64_t end);
  FileReadingLoop(Data buffer, const MacintoshPlatform::FileReadingPath& path,
                  Range<unsigned long long> range);

  // From begin to the file's length as it is now.
  void Start(const MacintoshPlatform::FileReadingPath& path, uint64_t begin);
  // The bytes [begin, end), the first chunk read at once. A range past the
  // end of the file gives its bytes and then FileReadingLoopEndOfFileError at
  // the step after them; a begin past the end throws at once.
  void Start(const MacintoshPlatform::FileReadingPath& path, uint64_t begin, uint64_t end);
  void Start(const MacintoshPlatform::FileReadingPath& path, Range<unsigned long long> range) {
    Start(path, range.first, range.end);
  }

  // The next chunk, or finished.
  FileReadingLoop& operator++();
  // Reads the next chunk: at most the buffer's length and what remains.
  // FileReadingLoopEndOfFileError at the end of the file (also when it has
  // become shorter since the start); DataOverflow for an empty buffer.
  void Read();

  bool Finished() const { return remaining_ == 0; }
  ConstData Chunk() const { return chunk_; }
  ConstData operator*() const { return chunk_; }
  // Bytes still to come, the current chunk's included.
  uint64_t Remaining() const { return remaining_; }

 private:
  Data buffer_;
  FileReader reader_;
  ConstData chunk_;
  uint64_t remaining_ = 0;
};

#endif
