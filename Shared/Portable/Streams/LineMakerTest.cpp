/*
 * Checks LineMaker by the events a LineLog records: text pieces, break ranges, and start and end
 * offsets. The table cases run under every chunking and are compared with their text pieces
 * joined, so the expected events hold wherever the stream was cut. The other tests pin down the
 * unjoined pieces, a given start position, restarting with a break pending, and recovery after the
 * target throws.
 */
#include "Streams/LineMaker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/Chunkings.h"
#include "testing/StreamLogs.h"

namespace {

using Events = std::vector<std::string>;
using namespace std::string_literals;

Events Frame(const Chunking& chunking) {
  LineLog lines;
  LineMaker maker(lines);
  StartReceiveAndEnd(maker, chunking.Rope());
  return lines.Joined();
}

TEST(LineMakerTest, FramesAlikeHoweverTheStreamIsCut) {
  struct Case {
    std::string input;
    Events events;
  } cases[] = {
      {"", {"start 0", "end 0"}},
      {"abc", {"start 0", "+abc", "end 3"}},
      {"a\r\nb", {"start 0", "+a", "break 1-3", "+b", "end 4"}},
      {"a\n\rb", {"start 0", "+a", "break 1-3", "+b", "end 4"}},
      {"a\r", {"start 0", "+a", "break 1-2", "end 2"}},
      {"\r\r", {"start 0", "break 0-1", "break 1-2", "end 2"}},
      {"\n\n", {"start 0", "break 0-1", "break 1-2", "end 2"}},
      {"\n\r", {"start 0", "break 0-2", "end 2"}},
      {"\n\r\n", {"start 0", "break 0-2", "break 2-3", "end 3"}},
      {"\r\n\r\n", {"start 0", "break 0-2", "break 2-4", "end 4"}},
      {"\r\n\n\rx\r", {"start 0", "break 0-2", "break 2-4", "+x", "break 5-6", "end 6"}},
      {"a\0b\xff\x0b\x0c\rc"s, {"start 0", "+a\0b\xff\x0b\x0c"s, "break 6-7", "+c", "end 8"}},
  };
  // For example "\n\r\n": 10 then 13 pair into break 0-2, and the last 10 has no partner left, so
  // it becomes break 2-3 at the end.
  for (const Case& c : cases) {
    for (const Chunking& chunking : Chunkings(ConstData(c.input))) {
      SCOPED_TRACE(testing::PrintToString(c.input) + " " + chunking.label);
      EXPECT_EQ(Frame(chunking), c.events);
    }
  }
}

TEST(LineMakerTest, LinesArriveAsViewsOfTheChunks) {
  LineLog lines;
  LineMaker maker(lines);
  maker.Start();
  maker.Receive(ConstData("ab"));
  maker.Receive(ConstData("cd\nef"));
  maker.ReceiveEnd();
  // "ab" and "cd" stay separate events because each chunk's run is passed on as its own view, with
  // nothing buffered between chunks.
  EXPECT_EQ(lines.events, (Events{"start 0", "+ab", "+cd", "break 4-5", "+ef", "end 7"}));
}

TEST(LineMakerTest, StartsAtAGivenPosition) {
  LineLog lines;
  LineMaker maker;
  // Binding through the call operator returns the maker as a DataReceiver, the form in which the
  // rest of the test drives it.
  DataReceiver& receiver = maker(lines);
  // Every offset shifts by 100: the break after "a" is 101-102 and the end is 103.
  maker.Start(100);
  receiver.Receive(ConstData("a\nb"));
  receiver.ReceiveEnd();
  EXPECT_EQ(lines.events, (Events{"start 100", "+a", "break 101-102", "+b", "end 103"}));
}

TEST(LineMakerTest, StartForgetsAPendingBreak) {
  LineLog lines;
  LineMaker maker(lines);
  maker.Start();
  maker.Receive(ConstData("a\r"));  // abandoned with a break pending
  // The second Start clears the pending 13, so the 10 that follows is a break of its own, 0-1, not
  // the second half of a pair.
  maker.Start();
  maker.Receive(ConstData("\nb"));
  maker.ReceiveEnd();
  // The first two events belong to the abandoned stream, and its pending break is never reported.
  EXPECT_EQ(JoinByteEntries(Events(lines.events.begin() + 2, lines.events.end())),
            (Events{"start 0", "break 0-1", "+b", "end 2"}));
}

TEST(LineMakerTest, ATargetFailureLeavesTheMakerWhereItStood) {
  class FailOnce : public LineLog {
   public:
    bool fail = true;
    void ReceiveLineBreak(Range<unsigned long long> position) override {
      if (fail) throw std::runtime_error("target failed");
      LineLog::ReceiveLineBreak(position);
    }
  } lines;
  LineMaker maker(lines);
  maker.Start();
  maker.Receive(ConstData("ab\r"));
  // The break is reported before offset_ or pending_ change, so after the throw the 13 is still
  // pending and the retry pairs it with the 10 into break 2-4.
  EXPECT_THROW(maker.Receive(ConstData("\nc")), std::runtime_error);
  lines.fail = false;
  maker.Receive(ConstData("\nc"));
  maker.ReceiveEnd();
  EXPECT_EQ(lines.events, (Events{"start 0", "+ab", "break 2-4", "+c", "end 5"}));
}

}  // namespace
