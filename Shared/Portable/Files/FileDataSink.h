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
#ifndef KVE_FILES_FILE_DATA_SINK_H
#define KVE_FILES_FILE_DATA_SINK_H

#include <cstdint>

#include "Files/FilePaths.h"
#include "Streams/DataReceiver.h"

class FileDataSink : protected DataReceiver {
 public:
  // 0 flushes at the end of the stream; any other value does not.
  enum FlushMode : uint32_t { flushToDevice = 0, noFlush = 1 };

  FileDataSink() = default;
  explicit FileDataSink(FlushMode flushMode) : flushMode_(flushMode) {}

  // Writing will start at offset of path.
  DataReceiver& operator()(MacintoshPlatform::FileWritingPath& path, uint64_t offset);

 protected:
  // FileNotOpenError without a path.
  void Start() override;
  // Errors by the FileWriter table.
  void Receive(ConstData data) override;
  // A flush error by the FileReadingPath table.
  void ReceiveEnd() override;
  using DataReceiver::Receive;

 private:
  MacintoshPlatform::FileWritingPath* path_ = nullptr;
  uint64_t offset_ = 0;
  MacintoshPlatform::FileWriter writer_;
  FlushMode flushMode_ = flushToDevice;
};

#endif
