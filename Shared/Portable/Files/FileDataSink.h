// A data receiver that writes its stream into an open writing path from a
// given offset. With flush mode 0, the default, the end of the stream puts
// the data on the device before the file is closed and moved into place, so
// a reader never finds a name that leads to a file still in the cache only.
// The sink never closes the path.
//
//   FileWritingPath path(location, FileWritingPath::OpenNewFileOrAsNewFile());
//   FileDataSink sink;
//   Produce(sink(path, 0));  // Start, Receive..., ReceiveEnd
//   path.Close();
//
// Producers hand over pieces of a few bytes (a tag, an escaped character), so
// the sink gathers them and writes kBufferSize bytes at a time: one system
// call per full buffer and one for the rest at the end of the stream, where
// a document writer would otherwise make one for every piece. This is the
// only buffer between the library's writers and a file; everything that
// writes a stream into a file goes through it. Errors come with the write
// that meets them: from the Receive that filled a buffer, and at the latest
// from ReceiveEnd, before the stream counts as written. A stream that met an
// error stays failed: every later Receive and ReceiveEnd throws that error
// again, so that nothing after the gap can be written, until the next Start.
// Bytes still held when a sink is destroyed without ReceiveEnd never reach
// the file: that stream was not finished.
#ifndef KVE_FILES_FILE_DATA_SINK_H
#define KVE_FILES_FILE_DATA_SINK_H

#include <cstdint>
#include <exception>
#include <memory>

#include "Files/FilePaths.h"
#include "Streams/DataReceiver.h"

class FileDataSink : protected DataReceiver {
 public:
  // 0 flushes at the end of the stream; any other value does not.
  enum FlushMode : uint32_t { flushToDevice = 0, noFlush = 1 };

  // The bytes gathered for one write.
  static constexpr uint32_t kBufferSize = 64 * 1024;

  FileDataSink() = default;
  explicit FileDataSink(FlushMode flushMode) : flushMode_(flushMode) {}

  // Writing will start at offset of path.
  DataReceiver& operator()(MacintoshPlatform::FileWritingPath& path, uint64_t offset);

 protected:
  // FileNotOpenError without a path.
  void Start() override;
  // Errors by the FileWriter table, from the write of a full buffer;
  // FileNotOpenError before Start and after ReceiveEnd.
  void Receive(ConstData data) override;
  // Writes what is held (errors by the FileWriter table), then flushes (a
  // flush error by the FileReadingPath table).
  void ReceiveEnd() override;
  using DataReceiver::Receive;

 private:
  // Receive for any piece but a short one with room for it: a longer piece,
  // one that fills the buffer, one before Start or after an error.
  void ReceiveOther(ConstData data);
  // One write of everything held, which then counts as written; its error
  // fails the stream.
  void WriteHeld();
  void ThrowIfFailed() const;

  MacintoshPlatform::FileWritingPath* path_ = nullptr;
  uint64_t offset_ = 0;
  MacintoshPlatform::FileWriter writer_;
  FlushMode flushMode_ = flushToDevice;
  // Made at the first Start and kept for the streams after it.
  std::unique_ptr<unsigned char[]> buffer_;
  uint32_t held_ = 0;
  bool open_ = false;  // from Start to ReceiveEnd
  // While the stream goes on (started, not failed), the place in the buffer
  // below which a short piece always fits; 0 otherwise, so that every piece
  // takes the way that checks.
  uint32_t shortRoomEnd_ = 0;
  std::exception_ptr failure_;  // the error that failed this stream
};

#endif
