/*
 * Streams a file's bytes into a receiver in 4096-byte chunks. Each read calls Start, then Receive
 * once per chunk, then ReceiveEnd. Reads of a whole location go through Feed and FileReadingLoop.
 * Line and message receivers are wrapped in LineMaker or MessageMaker and then sent down the data
 * path. ReadFileRange works from a reader the caller already holds, and ReadFileWithin refuses any
 * file longer than a limit.
 */
#include "Files/ReadFile.h"

#include "Files/FileErrors.h"
#include "Files/FileReadingLoop.h"
#include "Streams/LineMaker.h"
#include "Streams/MessageMaker.h"

namespace {

constexpr uint32_t kChunkSize = 4096;

// begin and, when given, end of a whole-file read.
struct Extent {
  uint64_t begin;
  const uint64_t* end;
};

void Feed(const FileLocation& location, DataReceiver& receiver, Extent extent, CpuBudget* budget) {
  receiver.Start();
  FileReadingPath path(location);
  unsigned char buffer[kChunkSize];
  FileReadingLoop loop(Data(buffer, kChunkSize));
  // A null end reads from begin to the end of the file.
  if (extent.end != nullptr) {
    loop.Start(path, extent.begin, *extent.end);
  } else {
    loop.Start(path, extent.begin);
  }
  // The budget is spent once after every chunk has been received.
  for (; !loop.Finished(); ++loop) {
    receiver.Receive(loop.Chunk());
    if (budget != nullptr) budget->Spend();
  }
  // The path is closed before ReceiveEnd. If a read throws, neither call happens.
  path.Close();
  receiver.ReceiveEnd();
}

}  // namespace

void ReadFileRange(MacintoshPlatform::FileReader& reader, Range<unsigned long long> range,
                   DataReceiver& receiver) {
  reader.SetPosition(range.first);
  receiver.Start();
  unsigned char buffer[kChunkSize];
  while (reader.Position() < range.end && reader.Unfinished()) {
    Buffer into(Data(buffer, kChunkSize));
    reader >> into;
    uint32_t count = static_cast<uint32_t>(into.Cursor() - buffer);
    // The file is shorter now than when the reader was started.
    if (count == 0) break;
    // The last read can run past the range, so its surplus is cut. With an end of 5000 and a start
    // of 4096, a full read reaches 8192, and 4096 - 3192 leaves 904 bytes.
    if (reader.Position() > range.end)
      count -= static_cast<uint32_t>(reader.Position() - range.end);
    receiver.Receive(ConstData(buffer, count));
  }
  receiver.ReceiveEnd();
}

void ReadFile(const FileLocation& location, DataReceiver& receiver, uint64_t begin,
              CpuBudget* budget) {
  Feed(location, receiver, Extent{begin, nullptr}, budget);
}

void ReadFile(const FileLocation& location, DataReceiver& receiver, uint64_t begin, uint64_t end,
              CpuBudget* budget) {
  Feed(location, receiver, Extent{begin, &end}, budget);
}

void ReadFile(const FileLocation& location, LineReceiver& receiver, uint64_t begin) {
  LineMaker lines(receiver);
  ReadFile(location, lines, begin, nullptr);
}

void ReadFile(const FileLocation& location, LineReceiver& receiver, uint64_t begin, uint64_t end) {
  LineMaker lines(receiver);
  ReadFile(location, lines, begin, end, nullptr);
}

void ReadFile(const FileLocation& location, MessageReceiver& receiver, uint64_t begin) {
  MessageMaker message(receiver);
  // The cast picks the LineReceiver overload, which wraps the message maker in a LineMaker in
  // turn.
  ReadFile(location, static_cast<LineReceiver&>(message), begin);
}

void ReadFileWithin(const FileReadingPath& path, const FileLocation& location, uint64_t limit,
                    Data buffer, DataReceiver& receiver) {
  // With no room, wanted would be 0. A read of 0 bytes is never short of that, so the loop would
  // never end.
  if (buffer.IsEmpty()) throw DataOverflow();
  FileReader reader(path, 0);
  // This rejects a file already too long before any byte reaches the receiver.
  if (reader.Length() > limit) throw FileTooLargeError(location, 0);
  receiver.Start();
  for (;;) {
    const uint64_t room = limit - reader.Position();
    // Where the limit ends the read, one byte more than it allows is asked
    // for: that byte shows a file grown past the limit, and nothing beyond
    // it is ever read.
    const uint32_t wanted =
        room < buffer.Length() ? static_cast<uint32_t>(room) + 1 : buffer.Length();
    Buffer into(Data(buffer.Start(), wanted));
    reader >> into;
    const auto got = static_cast<uint32_t>(into.Cursor() - buffer.Start());
    if (got > room) throw FileTooLargeError(location, 0);
    if (got != 0) receiver.Receive(ConstData(buffer.Start(), got));
    // A read short of what was asked for met the end of the file.
    if (got < wanted) break;
  }
  receiver.ReceiveEnd();
}

std::string ReadWholeFile(const FileLocation& location, size_t maximumSize) {
  const FileReadingPath path(location);
  std::string bytes;
  StringReceiver receiver;
  unsigned char buffer[kChunkSize];
  // The file may hold at most maximumSize bytes, which are collected into bytes.
  ReadFileWithin(path, location, maximumSize, Data(buffer, kChunkSize), receiver(bytes));
  return bytes;
}

void ReadFile(const FileLocation& location, MessageReceiver& receiver, uint64_t begin,
              uint64_t end) {
  MessageMaker message(receiver);
  ReadFile(location, static_cast<LineReceiver&>(message), begin, end);
}
