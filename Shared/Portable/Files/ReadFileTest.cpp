/*
 * Checks that every way of reading a file delivers exactly the file's bytes, in the chunks and
 * with the receiver events its header promises. The fixture writes each test file into a
 * TemporaryDirectory, always under the name "data". RunLoop drives FileReadingLoop directly. The
 * logs record the bytes and the events they receive, and the tests compare those with the file's
 * contents. The cases sit around the 4096-byte chunk size and at ranges ending before, at and past
 * the file's end. Files that are cut short, that grow while being read, and that are not regular
 * files are covered as well.
 */
#include "Files/ReadFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Files/FileErrors.h"
#include "Files/FileReadingLoop.h"
#include "Streams/LineMaker.h"
#include "Streams/MessageMaker.h"
#include "testing/StreamLogs.h"
#include "testing/TemporaryDirectory.h"

namespace {

// Bytes that differ from their neighbours, so that a chunk out of place shows.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  // The i/251 term shifts the sequence every 251 bytes, so it does not repeat every 256 as i*7
  // alone would: i=1 gives 7, i=37 gives 259&0xFF = 3.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

// What one loop run saw: all bytes joined, the length of each chunk in order, and whether the
// end-of-file error stopped it.
struct LoopResult {
  std::string bytes;
  std::vector<size_t> chunks;
  bool endOfFile = false;  // FileReadingLoopEndOfFileError ended the loop
};

// A null end reads to the file's end, otherwise the range begin to *end. The catch keeps the bytes
// gathered before a range past the end threw, so callers can check both those bytes and the
// endOfFile flag.
LoopResult RunLoop(const FileReadingPath& path, uint32_t bufferSize, uint64_t begin,
                   const uint64_t* end) {
  std::vector<unsigned char> buffer(bufferSize);
  LoopResult result;
  try {
    FileReadingLoop loop(Data(buffer.data(), bufferSize));
    if (end != nullptr) {
      loop.Start(path, begin, *end);
    } else {
      loop.Start(path, begin);
    }
    for (; !loop.Finished(); ++loop) {
      result.bytes += MakeString(loop.Chunk());
      result.chunks.push_back(loop.Chunk().Length());
    }
  } catch (const FileReadingLoopEndOfFileError&) {
    result.endOfFile = true;
  }
  return result;
}

class ReadFileTest : public ::testing::Test {
 protected:
  // Every call writes under the one name "data".
  FileLocation WriteFile(const std::string& bytes) {
    return MakeFileLocation(directory_.WriteFile("data", bytes).c_str());
  }

  TemporaryDirectory directory_;
};

TEST_F(ReadFileTest, EveryFormDeliversExactlyTheFilesBytes) {
  for (const size_t size : {0, 1, 4095, 4096, 4097, 10000}) {
    const std::string content = Pattern(size);
    const FileLocation location = WriteFile(content);
    const FileReadingPath path(location);
    // Ranges from several starts to ends inside, at and past the end.
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    // For size 0, begin 1 is past the end and is skipped, so an empty file only gets ranges from
    // 0.
    for (const uint64_t begin : {uint64_t{0}, uint64_t{1}, uint64_t{size / 2}, uint64_t{size}}) {
      if (begin > size) continue;
      // Ends at begin (empty), halfway, one short of the end, at the end, and past it. For size
      // 10000 and begin 5000 these are 5000, 7500, 9999, 10000, 10001 and 15000.
      for (const uint64_t end : {begin, (begin + size) / 2, uint64_t{size} - (size > begin),
                                 uint64_t{size}, uint64_t{size} + 1, uint64_t{size} + 5000}) {
        if (end >= begin) ranges.emplace_back(begin, end);
      }
    }
    for (const auto& [begin, end] : ranges) {
      SCOPED_TRACE("size " + std::to_string(size) + ", range " + std::to_string(begin) + "-" +
                   std::to_string(end));
      // substr stops at the content's end, so for a range past the end this is just the bytes the
      // file has.
      const std::string inFile = content.substr(begin, end - begin);
      const bool pastEnd = end > size;
      // Buffers of 1 and 7 bytes force many chunks and a short last one. For 4096, the 4097- and
      // 10000-byte sizes cross a chunk boundary.
      for (const uint32_t bufferSize : {1u, 7u, 4096u}) {
        SCOPED_TRACE("buffer " + std::to_string(bufferSize));
        const LoopResult loop = RunLoop(path, bufferSize, begin, &end);
        EXPECT_EQ(loop.bytes, inFile);
        EXPECT_EQ(loop.endOfFile, pastEnd);
      }

      DataLog log;
      // Past the end, ReadFile hands on every byte there is and then throws, so the log never gets
      // its end event.
      if (pastEnd) {
        EXPECT_THROW(ReadFile(location, log, begin, end), FileReadingLoopEndOfFileError);
        EXPECT_EQ(log.Bytes(), inFile);
        EXPECT_NE(log.events.back(), "end");
      } else {
        ReadFile(location, log, begin, end);
        EXPECT_EQ(log.Bytes(), inFile);
        EXPECT_EQ(log.events.back(), "end");
      }

      // The reader is opened at 0 and ReadFileRange moves it to begin itself. Unlike ReadFile, a
      // range past the end still ends normally, as the checks below require.
      FileReader reader(path, 0);
      DataLog rangeLog;
      ReadFileRange(reader, Range<unsigned long long>(begin, end), rangeLog);
      EXPECT_EQ(rangeLog.Bytes(), inFile);
      EXPECT_EQ(rangeLog.events.front(), "start");
      EXPECT_EQ(rangeLog.events.back(), "end");
    }

    SCOPED_TRACE("size " + std::to_string(size) + ", to the end");
    DataLog whole;
    ReadFile(location, whole, 0);
    EXPECT_EQ(whole.Bytes(), content);
    EXPECT_EQ(RunLoop(path, 4096, 0, nullptr).bytes, content);
  }
}

TEST_F(ReadFileTest, LoopChunksAndBoundaries) {
  const FileLocation location = WriteFile(Pattern(10000));
  const FileReadingPath path(location);
  // 10000 bytes in 4096-byte chunks: 4096, 4096, then 10000 - 8192 = 1808.
  EXPECT_EQ(RunLoop(path, 4096, 0, nullptr).chunks, (std::vector<size_t>{4096, 4096, 1808}));
  EXPECT_EQ(RunLoop(path, 4096, 9000, nullptr).chunks, (std::vector<size_t>{1000}));

  // A begin at the end is an empty loop; past it, the first read throws.
  const LoopResult atEnd = RunLoop(path, 4096, 10000, nullptr);
  EXPECT_TRUE(atEnd.chunks.empty());
  EXPECT_FALSE(atEnd.endOfFile);
  EXPECT_TRUE(RunLoop(path, 4096, 10001, nullptr).endOfFile);
  unsigned char buffer[16];
  // A constructor given a begin starts the loop at once, so the throw comes from the construction
  // itself.
  EXPECT_THROW(FileReadingLoop(Data(buffer, 16), path, 10001), FileReadingLoopEndOfFileError);

  FileReadingLoop unstarted{Data(buffer, 16)};
  EXPECT_TRUE(unstarted.Finished());
  EXPECT_EQ(unstarted.Remaining(), 0u);

  // Remaining counts from the current chunk's start to the range's end. It is 120 - 100 = 20 with
  // the first 16 bytes in hand, and 120 - 116 = 4 after one step.
  FileReadingLoop ranged(Data(buffer, 16), path, Range<unsigned long long>(100, 120));
  EXPECT_EQ(ranged.Remaining(), 20u);
  EXPECT_EQ(MakeString(*ranged), Pattern(10000).substr(100, 16));
  ++ranged;
  EXPECT_EQ(ranged.Remaining(), 4u);
  EXPECT_EQ(MakeString(ranged.Chunk()), Pattern(10000).substr(116, 4));
  ++ranged;
  EXPECT_TRUE(ranged.Finished());

  // A zero-length buffer could never make progress, so the loop refuses it.
  EXPECT_THROW(FileReadingLoop(Data(buffer, 0u), path, 0), DataOverflow);
}

TEST_F(ReadFileTest, AFileCutShortWhileBeingReadEndsTheReadInsteadOfHanging) {
  const FileLocation location = WriteFile(Pattern(10000));
  const FileReadingPath path(location);
  unsigned char buffer[4096];
  FileReadingLoop loop(Data(buffer, 4096), path, 0);
  FileReader reader(path, 0);
  // The loop has already read its first 4096 bytes, and the file now ends at 5000.
  ASSERT_EQ(truncate(location.POSIXPath().c_str(), 5000), 0);
  ++loop;  // bytes 4096 to 5000 are still there
  EXPECT_EQ(loop.Chunk().Length(), 904u);
  // The loop still expects the 10000 bytes it started with, so running out at 5000 is an
  // end-of-file error and not an endless wait.
  EXPECT_THROW(++loop, FileReadingLoopEndOfFileError);

  DataLog log;
  // The reader opened before the truncation sees only 5000 bytes, and ReadFileRange ends normally
  // with those.
  ReadFileRange(reader, Range<unsigned long long>(0, 10000), log);
  EXPECT_EQ(log.Bytes(), Pattern(5000));
  EXPECT_EQ(log.events.back(), "end");
}

TEST_F(ReadFileTest, ReceiverEvents) {
  DataLog empty;
  ReadFile(WriteFile(""), empty, 0);
  EXPECT_EQ(empty.events, (std::vector<std::string>{"start", "end"}));

  DataLog missing;
  EXPECT_THROW(ReadFile(MakeFileLocation((directory_ / "missing").c_str()), missing, 0),
               FileNotFoundError);
  EXPECT_EQ(missing.events, (std::vector<std::string>{"start"}));

  DataLog pastEnd;
  EXPECT_THROW(ReadFile(WriteFile("abc"), pastEnd, 4), FileReadingLoopEndOfFileError);
  EXPECT_EQ(pastEnd.events, (std::vector<std::string>{"start"}));

  struct CountingBudget : CpuBudget {
    bool Spend() override {
      ++count;
      return true;
    }
    int count = 0;
  } budget;
  DataLog log;
  ReadFile(WriteFile(Pattern(10000)), log, 0, &budget);
  // 10000 bytes are three chunks, so three Spend calls.
  EXPECT_EQ(budget.count, 3);
  ReadFile(WriteFile(Pattern(10000)), log, 0, 4097, &budget);
  // The range 0 to 4097 is two chunks (4096 and 1), which takes the running count from 3 to 5.
  EXPECT_EQ(budget.count, 5);
}

TEST_F(ReadFileTest, LinesAndMessagesAsTheMakersFrameTheBytes) {
  const std::string content = "a: 1\r\n\r\nbody\nend";
  const FileLocation location = WriteFile(content);
  LineLog lines;
  ReadFile(location, lines, 0);
  // Offsets are byte positions in the 16-byte content: the CRLF pairs at 4-6 and 6-8, and the LF
  // at 12-13.
  EXPECT_EQ(lines.Joined(), (std::vector<std::string>{"start 0", "+a: 1", "break 4-6", "break 6-8",
                                                      "+body", "break 12-13", "+end", "end 16"}));
  LineLog tail;
  ReadFile(location, tail, 8, 12);
  // Reading bytes 8 to 12 counts positions from begin, so "body" ends at 4, not at 12.
  EXPECT_EQ(tail.Joined(), (std::vector<std::string>{"start 0", "+body", "end 4"}));

  // An end of 6 cuts the content just after the first CRLF. Each framing must equal the same bytes
  // fed straight through LineMaker into MessageMaker, and the size check keeps the two from
  // matching only because both are near empty.
  for (const size_t end : {content.size(), size_t{6}}) {
    SCOPED_TRACE(end);
    MessageLog fromFile;
    ReadFile(location, fromFile, 0, end);
    MessageLog direct;
    MessageMaker message(direct);
    LineMaker framing(message);
    StartReceiveAndEnd(framing, ConstData(content.data(), static_cast<uint32_t>(end)));
    EXPECT_EQ(fromFile.Joined(), direct.Joined());
    EXPECT_GT(fromFile.Joined().size(), 3u);
  }
}

// Appends to the file it is reading after every chunk it receives, as a
// writer who keeps adding to a file while it is read would.
class GrowingLog : public DataLog {
 public:
  GrowingLog(std::string path, size_t growth) : path_(std::move(path)), growth_(growth) {}
  void Receive(ConstData chunk) override {
    DataLog::Receive(chunk);
    // It appends Pattern from its start, not a continuation of the file, so bytes past the
    // original size differ from Pattern. The check below therefore compares only the first c.size
    // bytes.
    if (growth_ != 0) std::ofstream(path_, std::ios::binary | std::ios::app) << Pattern(growth_);
  }
  using DataReceiver::Receive;

 private:
  std::string path_;
  size_t growth_;
};

TEST_F(ReadFileTest, AReadWithinALimitNeverPassesItHoweverTheFileGrows) {
  const struct {
    size_t size;
    uint64_t limit;
    size_t growth;  // after every chunk
    bool refused;
    size_t received;
  } cases[] = {
      {10000, 10000, 0, false, 10000},
      {0, 0, 0, false, 0},
      {10001, 10000, 0, true, 0},
      // The first chunk's growth is read with the second; the file ends
      // there for the reader, within the limit.
      {6000, 10000, 1000, false, 7000},
      // Grown past the limit after the first chunk: the second would cross it.
      {6000, 8000, 3000, true, 4096},
      {4096, 4096, 1, true, 4096},
  };
  // Case 6000/10000/1000 delivers 4096, grows the file to 7000, then gets a short chunk of 2904
  // and stops at 7000. Case 6000/8000/3000 grows the file to 9000 after the first chunk, and the
  // next chunk would reach 8192 > 8000. Case 4096/4096/1: the one added byte is beyond the limit.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes within " + std::to_string(c.limit) +
                 ", growing by " + std::to_string(c.growth));
    const FileLocation location = WriteFile(Pattern(c.size));
    const FileReadingPath path(location);
    GrowingLog log(location.POSIXPath(), c.growth);
    unsigned char buffer[4096];
    bool refused = false;
    try {
      ReadFileWithin(path, location, c.limit, Data(buffer, sizeof buffer), log);
    } catch (const FileTooLargeError& error) {
      refused = true;
      EXPECT_EQ(error.FirstPath(), location.POSIXPath());
    }
    EXPECT_EQ(refused, c.refused);
    const std::string bytes = log.Bytes();
    EXPECT_EQ(bytes.size(), c.received);
    EXPECT_EQ(bytes.substr(0, c.size), Pattern(std::min(c.size, c.received)));
    // Refused before reading: the receiver was not even started.
    EXPECT_EQ(log.events.empty(), c.refused && c.received == 0);
    EXPECT_EQ(!log.events.empty() && log.events.back() == "end", !c.refused);
  }
}

// What ReadWholeFile gives: the bytes, or the class thrown and the last
// component of the path it names, if any.
std::string WholeFile(const std::string& path, size_t maximumSize) {
  try {
    return "bytes " + ReadWholeFile(MakeFileLocation(path.c_str()), maximumSize);
  } catch (const FileIOError& error) {
    const std::string& where = error.FirstPath();
    // On GCC and Clang, name() gives the length-prefixed mangled name, hence "17FileTooLargeError"
    // in the cases. When the path has no '/', rfind gives npos and npos + 1 wraps to 0, so the
    // whole path is kept.
    return std::string(typeid(error).name()) +
           (where.empty() ? "" : " at " + where.substr(where.rfind('/') + 1));
  } catch (const NotAFileError&) {
    return "NotAFileError";
  }
}

TEST_F(ReadFileTest, WholeFileOfRegularFilesOnlyAndWithinItsBound) {
  directory_.WriteFile("five", "hello");
  ASSERT_EQ(mkdir((directory_ / "dir").c_str(), 0755), 0);
  // Nobody writes: an open that waited for a writer would hang the test.
  ASSERT_EQ(mkfifo((directory_ / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink("five", (directory_ / "link").c_str()), 0);
  const struct {
    std::string path;
    size_t bound;
    std::string expected;
  } cases[] = {
      {directory_ / "five", 5, "bytes hello"},
      {directory_ / "five", 4, "17FileTooLargeError at five"},
      {directory_ / "link", 5, "bytes hello"},
      {directory_ / "missing", 5, "17FileNotFoundError"},
      {directory_ / "dir", 5, "NotAFileError"},
      {directory_ / "fifo", 5, "NotAFileError"},
      {"/dev/zero", 5, "NotAFileError"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " within " + std::to_string(c.bound));
    EXPECT_EQ(WholeFile(c.path, c.bound), c.expected);
  }
}

// The kernel reports a length of 0 for its files below /proc.
TEST_F(ReadFileTest, WholeFileReadsPastTheLengthTheSystemReports) {
  struct stat status;
  ASSERT_EQ(stat("/proc/self/status", &status), 0);
  ASSERT_EQ(status.st_size, 0);
  // The length reported is 0, yet the read gets the real contents, within a bound of 1 << 20 =
  // 1048576 bytes.
  EXPECT_NE(WholeFile("/proc/self/status", 1 << 20).find("Name:"), std::string::npos);
}

}  // namespace
