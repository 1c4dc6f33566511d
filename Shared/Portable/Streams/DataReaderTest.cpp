/*
 * Tests ReadReader's event order, buffer size, string collection and size limit, line framing and
 * failure, and filling a range from a DataReader.
 */
#include "Streams/DataReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/ScriptedReader.h"
#include "testing/StreamLogs.h"

namespace {

using Events = std::vector<std::string>;
using namespace std::string_literals;

TEST(ReadReaderTest, EmptyReaderGivesStartAndEndOnly) {
  DataLog log;
  ReadReader(DataReader::Empty(), log);
  EXPECT_EQ(log.events, (Events{"start", "end"}));
  EXPECT_EQ(ReadReader(DataReader::Empty()), "");
  EXPECT_EQ(&DataReader::Empty(), &DataReader::Empty());
}

// The empty second read still gives its own empty Receive.
TEST(ReadReaderTest, OneReceivePerReadEvenWhenTheReadIsEmpty) {
  ScriptedReader reader({"abcd", "", "efghij"});
  DataLog log;
  ReadReader(reader, log);
  EXPECT_EQ(log.events, (Events{"start", "+abcd", "+", "+efghij", "end"}));
}

TEST(ReadReaderTest, ReadsThroughA4096ByteBuffer) {
  ScriptedReader reader({std::string(10000, 'x')});
  DataLog log;
  ReadReader(reader, log);
  // 10000 bytes come as two full 4096-byte reads and 1808 left over.
  EXPECT_EQ(log.ChunkLengths(), (std::vector<size_t>{4096, 4096, 1808}));
}

TEST(ReadReaderTest, CollectsIntoAString) {
  ScriptedReader reader({"ab", "", "c\0d"s});
  EXPECT_EQ(ReadReader(reader), "abc\0d"s);
}

// Five bytes under a maximum of 5 pass; a sixth makes StringHTTPReceiver throw.
TEST(ReadReaderTest, MaximumSizeIsInclusive) {
  ScriptedReader fits({"abc", "de"});
  EXPECT_EQ(ReadReader(fits, 5u), "abcde");
  ScriptedReader tooLong({"abc", "def"});
  EXPECT_THROW(ReadReader(tooLong, 5u), ExceptionPL);
}

TEST(ReadReaderTest, FramesLines) {
  ScriptedReader reader({"a\r", "\nb"});
  LineLog lines;
  ReadReader(reader, lines);
  // The CR and LF arrive in separate reads yet give one break, and the end offset 4 counts all
  // four bytes.
  EXPECT_EQ(lines.Joined(), (Events{"start 0", "+a", "break 1-3", "+b", "end 4"}));
}

TEST(ReadReaderTest, ReceiverFailureStopsTheStreamWithoutEnd) {
  class Failing : public DataLog {
    void Receive(ConstData) override { throw NoMoreData(); }
  } failing;
  ScriptedReader reader({"abc"});
  // ReadReader does not catch, so the throw from Receive leaves the log with start only.
  EXPECT_THROW(ReadReader(reader, failing), NoMoreData);
  EXPECT_EQ(failing.events, (Events{"start"}));
}

TEST(DataReaderTest, FillingARangeReadsUntilFull) {
  ScriptedReader reader({"ab", "", "cdef"});
  char bytes[5] = {};
  reader >> Data(bytes, 5u);
  EXPECT_EQ(std::string(bytes, 5), "abcde");
  // The last read leaves f unread, so the reader is still unfinished.
  EXPECT_TRUE(reader.Unfinished());
  EXPECT_FALSE(reader.Finished());
}

TEST(DataReaderTest, FillingARangeThrowsWhenTheReaderRunsDry) {
  ScriptedReader reader({"ab", "c"});
  char bytes[5] = {};
  EXPECT_THROW(reader >> Data(bytes, 5u), NoMoreData);
  // The three bytes read before the reader ran dry stay in the range.
  EXPECT_EQ(std::string(bytes, 3), "abc");
  EXPECT_FALSE(reader.Unfinished());

  EXPECT_THROW(DataReader::Empty() >> Data(bytes, 1u), NoMoreData);
}

TEST(DataReaderTest, FillingAnEmptyRangeNeverThrows) {
  char byte = 0;
  DataReader::Empty() >> Data(&byte, 0u);
  ScriptedReader reader({"a"});
  // The range is full before any read, so the reader keeps its a.
  reader >> Data(&byte, 0u);
  EXPECT_TRUE(reader.Unfinished());  // nothing was read
}

}  // namespace
