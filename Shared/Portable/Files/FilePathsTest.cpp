#include "Files/FilePaths.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <typeinfo>

#include "Files/FileDataSink.h"
#include "Files/FileErrors.h"
#include "Files/FileLocation.h"
#include "Files/FileReadingLoop.h"
#include "Files/ReadFile.h"
#include "testing/FileContents.h"
#include "testing/ScopedFileSizeLimit.h"
#include "testing/StreamLogs.h"
#include "testing/TemporaryDirectory.h"
#include "testing/ThreadWrites.h"

namespace {

const std::string kHundredBytes(100, 'h');

// A directory holding one of each kind of thing a path may meet.
class Targets {
 public:
  Targets() {
    directory_.WriteFile("file", kHundredBytes);
    EXPECT_EQ(mkdir((directory_ / "dir").c_str(), 0755), 0);
    EXPECT_EQ(symlink("file", (directory_ / "link").c_str()), 0);
    EXPECT_EQ(symlink("nowhere", (directory_ / "dangling").c_str()), 0);
    EXPECT_EQ(mkfifo((directory_ / "fifo").c_str(), 0600), 0);
  }

  FileLocation At(const std::string& name) const {
    return MakeFileLocation((directory_ / name).c_str());
  }
  std::string Path(const std::string& name) const { return directory_ / name; }

 private:
  TemporaryDirectory directory_;
};

enum class Mode { kRead, kExisting, kNew, kExistingOrNew, kNewOrAsNew };

// What opening does: "open N" with the file's length N, or the class thrown
// and the last component of the path it names, if any.
std::string Opening(Mode mode, const FileLocation& location) {
  try {
    FileWritingPath writing;
    FileReadingPath reading;
    const MacintoshPlatform::FileReadingPath* path = &writing;
    switch (mode) {
      case Mode::kRead:
        reading.OpenExisting(location);
        path = &reading;
        break;
      case Mode::kExisting:
        writing.OpenExisting(location);
        break;
      case Mode::kNew:
        writing.OpenNew(location);
        break;
      case Mode::kExistingOrNew:
        writing.OpenExistingOrNew(location);
        break;
      case Mode::kNewOrAsNew:
        writing.OpenNewOrAsNew(location);
        break;
    }
    EXPECT_NE(fcntl(path->Handle(), F_GETFD) & FD_CLOEXEC, 0) << "not close-on-exec";
    return "open " + std::to_string(path->Length());
  } catch (const FileIOError& error) {
    const std::string& where = error.FirstPath();
    return std::string(typeid(error).name()) +
           (where.empty() ? "" : " at " + where.substr(where.rfind('/') + 1));
  } catch (const NotAFileError& error) {
    EXPECT_EQ(error.GetCode(), -1302);
    return "NotAFileError";
  } catch (const CFURLGetFSRefFailed&) {
    return "CFURLGetFSRefFailed";
  }
}

TEST(FileOpeningTest, EachModeOnEachKindOfTarget) {
  const char* const kNotFound = "17FileNotFoundError";
  const char* const kNotAFile = "NotAFileError";
  const char* const kNoDirectory = "CFURLGetFSRefFailed";
  const struct {
    const char* target;
    const char* read;
    const char* existing;
    const char* create;
    const char* existingOrNew;
    const char* newOrAsNew;
  } cases[] = {
      {"file", "open 100", "open 100", "10FileExists at file", "open 100", "open 0"},
      {"missing", kNotFound, kNotFound, "open 0", "open 0", "open 0"},
      {"dir", kNotAFile, kNotAFile, "10FileExists at dir", kNotAFile, kNotAFile},
      {"link", "open 100", "19FilePermissionError at link", "10FileExists at link",
       "19FilePermissionError at link", "19FilePermissionError at link"},
      {"dangling", kNotFound, "19FilePermissionError at dangling", "10FileExists at dangling",
       "19FilePermissionError at dangling", "19FilePermissionError at dangling"},
      {"fifo", kNotAFile, kNotAFile, "10FileExists at fifo", kNotAFile, kNotAFile},
      {"nodir/x", kNotFound, kNotFound, kNoDirectory, kNoDirectory, kNoDirectory},
  };
  const Mode modes[] = {Mode::kRead, Mode::kExisting, Mode::kNew, Mode::kExistingOrNew,
                        Mode::kNewOrAsNew};
  for (const auto& c : cases) {
    const char* const expected[] = {c.read, c.existing, c.create, c.existingOrNew, c.newOrAsNew};
    for (int m = 0; m < 5; ++m) {
      SCOPED_TRACE(std::string(c.target) + ", mode " + std::to_string(m));
      const Targets targets;
      EXPECT_EQ(Opening(modes[m], targets.At(c.target)), expected[m]);
      // What a link leads to is never written or made.
      const bool cut = modes[m] == Mode::kNewOrAsNew && std::string(c.target) == "file";
      EXPECT_EQ(Content(targets.Path("file")), cut ? "" : kHundredBytes);
      EXPECT_FALSE(Present(targets.Path("nowhere")));
      EXPECT_FALSE(Present(targets.Path("nodir")));
    }
  }
}

TEST(FileOpeningTest, ReopeningAndClosing) {
  const Targets targets;
  targets.At("other").CreateFile(MacintoshPlatform::FileCreatingInfo());
  FileWritingPath path(targets.At("file"), FileWritingPath::OpenExistingFile());
  const int first = path.Handle();

  // A failed check leaves the open file as it was.
  EXPECT_THROW(path.OpenExisting(targets.At("missing")), FileNotFoundError);
  EXPECT_THROW(path.OpenNew(targets.At("file")), FileExists);
  EXPECT_THROW(path.OpenExistingOrNew(targets.At("dir")), NotAFileError);
  EXPECT_EQ(path.Handle(), first);
  EXPECT_EQ(path.Length(), 100u);

  // A successful open closes the file held before.
  path.OpenExistingOrNew(targets.At("other"));
  EXPECT_NE(path.Handle(), first);
  EXPECT_EQ(fcntl(first, F_GETFD), -1);
  EXPECT_EQ(path.Length(), 0u);

  // OpenNewOrAsNew lets go of the old file first, even when it then fails.
  EXPECT_THROW(path.OpenNewOrAsNew(targets.At("dir")), NotAFileError);
  EXPECT_FALSE(path.IsOpen());
  EXPECT_EQ(path.Handle(), -1);
  EXPECT_THROW(path.Length(), FileNotOpenError);
  EXPECT_THROW(path.Flush(), FileNotOpenError);
  EXPECT_NO_THROW(path.Close());

  FileReadingPath reading(targets.At("link"));
  EXPECT_TRUE(reading.IsOpen());
  reading.Close();
  EXPECT_FALSE(reading.IsOpen());
  EXPECT_NO_THROW(reading.Close());
}

TEST(FileReaderWriterTest, PositionsAreExplicitAndIndependent) {
  const Targets targets;
  FileWritingPath path(targets.At("data"), FileWritingPath::OpenNewFile());
  FileWriter writer(path, 0);
  writer << ConstData("hello") << ConstData(" world");
  EXPECT_EQ(writer.Position(), 11u);
  FileWriter(path, 6) << ConstData("W");
  FileWriter(path, FileWriter::WritePositionEndOfFile) << ConstData("!");
  FileWriter gap(path, 14);
  gap << ConstData("x");  // the file grows over a hole
  EXPECT_EQ(Content(targets.Path("data")), std::string("hello World!\0\0x", 15));

  FileReader first(path, 0);
  FileReader second(path, 6);
  unsigned char bytes[8];
  Buffer buffer(Data(bytes, 5));
  first >> buffer;
  second >> Data(bytes + 5, 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 8), "helloWor");
  EXPECT_EQ(first.Position(), 5u);
  EXPECT_EQ(second.Position(), 9u);
  EXPECT_EQ(second.Length(), 15u);

  // At the end: a buffer takes what is left, an exact read throws and stays.
  second.SetPosition(13);
  EXPECT_TRUE(second.Unfinished());
  EXPECT_THROW(second >> Data(bytes, 3), EndOfFileError);
  EXPECT_EQ(second.Position(), 13u);
  Buffer rest(Data(bytes, 8));
  second >> rest;
  EXPECT_EQ(rest.Space(), 6u);
  EXPECT_TRUE(second.Finished());
  second >> rest;  // nothing more, and no error
  EXPECT_EQ(rest.Space(), 6u);
  second.Reset();
  EXPECT_EQ(second.Position(), 0u);

  path.Close();
  EXPECT_THROW(first >> Data(bytes, 1), FileNotOpenError);
  EXPECT_THROW(writer << ConstData("x"), FileNotOpenError);
  EXPECT_THROW(FileReader(path, 0), FileNotOpenError);
  EXPECT_THROW(FileReader() >> buffer, FileNotOpenError);
}

TEST(FileDataSinkTest, WritesTheStreamFromItsOffset) {
  const Targets targets;
  FileWritingPath path(targets.At("file"), FileWritingPath::OpenNewFileOrAsNewFile());
  FileDataSink sink;
  const ConstData pieces[] = {ConstData("<?xml"), ConstData(""), ConstData("?>")};
  StartReceiveAndEnd(sink(path, 0), ConstDataRopeReference(pieces));
  StartReceiveAndEnd(sink(path, 7), ConstData("\r\n"));
  // Pieces after the end have no stream to go to: refused, not kept back to
  // be dropped by the next Start.
  DataReceiver& ended = sink(path, 9);
  EXPECT_THROW(ended.Receive(ConstData("x")), FileNotOpenError);
  EXPECT_THROW(ended.Receive(ConstData(std::string(100, 'x'))), FileNotOpenError);
  path.Close();
  EXPECT_EQ(Content(targets.Path("file")), "<?xml?>\r\n");

  // Only flush mode 0 goes to the device at the end, so only it notices
  // that the path was closed meanwhile.
  FileWritingPath closed;
  FileDataSink flushing;
  EXPECT_THROW(StartReceiveAndEnd(flushing(closed, 0), ConstData("")), FileNotOpenError);
  FileWritingPath later(targets.At("file"), FileWritingPath::OpenExistingFile());
  DataReceiver& flushingSink = flushing(later, 0);
  flushingSink.Start();
  later.Close();
  EXPECT_THROW(flushingSink.ReceiveEnd(), FileNotOpenError);

  FileWritingPath again(targets.At("file"), FileWritingPath::OpenExistingFile());
  FileDataSink notFlushing(FileDataSink::noFlush);
  DataReceiver& quietSink = notFlushing(again, 0);
  quietSink.Start();
  again.Close();
  EXPECT_NO_THROW(quietSink.ReceiveEnd());
}

// A stream of three buffers and a little, cut into pieces of every kind: a
// byte at a time, pieces that straddle the buffer's end, pieces larger than
// the buffer. However it is cut, the file gets whole buffers while the
// stream goes on, one system call each, and the rest in one more at the end.
TEST(FileDataSinkTest, GathersThePiecesIntoOneWritePerBuffer) {
  constexpr uint32_t kBuffer = FileDataSink::kBufferSize;
  std::string stream(3 * kBuffer + 123, '\0');
  for (size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<char>('a' + i % 23);
  if (!ThreadWritesSoFar()) GTEST_SKIP() << "no count of this thread's own writes here";
  const Targets targets;
  for (const uint32_t piece : {1u, 7u, 1000u, kBuffer - 1, kBuffer, kBuffer + 5, 3 * kBuffer}) {
    SCOPED_TRACE(piece);
    FileWritingPath path(targets.At("stream"), FileWritingPath::OpenNewFileOrAsNewFile());
    FileDataSink sink(FileDataSink::noFlush);
    DataReceiver& receiver = sink(path, 0);
    const ThreadWrites before = *ThreadWritesSoFar();
    receiver.Start();
    for (size_t at = 0; at < stream.size(); at += piece) {
      receiver.Receive(ConstData(
          stream.data() + at, static_cast<uint32_t>(std::min<size_t>(piece, stream.size() - at))));
    }
    const ThreadWrites streaming = *ThreadWritesSoFar();
    EXPECT_EQ(streaming.calls - before.calls, 3u);
    EXPECT_EQ(path.Length(), 3u * kBuffer) << "only whole buffers before the end";
    receiver.ReceiveEnd();
    const ThreadWrites after = *ThreadWritesSoFar();
    EXPECT_EQ(after.calls - before.calls, 4u);
    EXPECT_EQ(after.bytes - before.bytes, stream.size());
    path.Close();
    EXPECT_EQ(Content(targets.Path("stream")), stream);
  }
}

// A volume that fills up, met by the write at the end of a stream that
// never filled a buffer and by the write of a full buffer: the write takes
// what fits (a short write) and then fails, the failure reaches the caller,
// at the latest from ReceiveEnd, and the stream stays failed, so that nothing
// is written past the gap, until it starts anew.
TEST(FileDataSinkTest, AWriteThatFailsFailsTheStreamAtTheLatestAtItsEnd) {
  const Targets targets;
  const std::string small(5000, 's');
  const std::string large(FileDataSink::kBufferSize + 10, 'L');
  FileWritingPath path(targets.At("full"), FileWritingPath::OpenNewFileOrAsNewFile());
  FileDataSink sink(FileDataSink::noFlush);
  DataReceiver& receiver = sink(path, 0);
  {
    const ScopedFileSizeLimit full(1000);
    receiver.Start();
    for (size_t at = 0; at < small.size(); at += 10) {
      EXPECT_NO_THROW(receiver.Receive(ConstData(small.data() + at, 10)));
    }
    EXPECT_THROW(receiver.ReceiveEnd(), FileIOError);
    EXPECT_EQ(path.Length(), 1000u);

    receiver.Start();
    EXPECT_THROW(receiver.Receive(ConstData(large)), FileIOError);
  }
  EXPECT_THROW(receiver.Receive(ConstData("more")), FileIOError);
  EXPECT_THROW(receiver.ReceiveEnd(), FileIOError);
  EXPECT_EQ(Content(targets.Path("full")), std::string(1000, 'L'));

  StartReceiveAndEnd(receiver, ConstData(large));
  path.Close();
  EXPECT_EQ(Content(targets.Path("full")), large);
}

size_t OpenDescriptorCount() {
  size_t count = 0;
  DIR* listing = opendir("/proc/self/fd");
  while (readdir(listing) != nullptr) ++count;
  closedir(listing);
  return count;
}

// Every kind of operation of the layer, failing ones included, and not one
// descriptor left behind.
TEST(FileDescriptorLeakTest, NoOperationLeavesADescriptorOpen) {
  const Targets targets;
  const size_t before = OpenDescriptorCount();
  const Mode modes[] = {Mode::kRead, Mode::kExisting, Mode::kNew, Mode::kExistingOrNew,
                        Mode::kNewOrAsNew};
  for (const char* target : {"file", "missing", "dir", "link", "dangling", "fifo", "nodir/x"}) {
    for (const Mode mode : modes) Opening(mode, targets.At(target));
    try {
      targets.At(target).CreateFile(MacintoshPlatform::FileCreatingInfo());
    } catch (...) {
    }
    DataLog log;
    try {
      ReadFile(targets.At(target), log, 0);
    } catch (...) {
    }
    try {
      ReadFile(targets.At(target), log, 10, 1000);
    } catch (...) {
    }
  }
  {
    FileWritingPath path(targets.At("file"), FileWritingPath::OpenExistingFile());
    path.OpenExistingOrNew(targets.At("file"));
    path.OpenNewOrAsNew(targets.At("file"));
    FileDataSink sink;
    StartReceiveAndEnd(sink(path, 0), ConstData("abc"));
    FileReader reader(path, 0);
    DataLog log;
    ReadFileRange(reader, Range<unsigned long long>(0, 100), log);
    unsigned char buffer[2];
    try {
      for (FileReadingLoop loop(Data(buffer, 2), path, 0, 10); !loop.Finished(); ++loop) {
      }
    } catch (const FileReadingLoopEndOfFileError&) {
    }
  }
  EXPECT_EQ(OpenDescriptorCount(), before);
}

}  // namespace
