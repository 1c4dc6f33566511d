/*
 * Tests the shift operator, rope and framing helpers, the shared ignoring receiver, and
 * StringReceiver and StringHTTPReceiver under every chunking and size limit.
 */
#include "Streams/DataReceiver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/Chunkings.h"
#include "testing/StreamLogs.h"

namespace {

using Events = std::vector<std::string>;

TEST(DataReceiverTest, ShiftOperatorReceivesAndReturnsTheReceiver) {
  DataLog log;
  DataReceiver& receiver = log;
  DataWriter& writer = receiver;
  EXPECT_EQ(&(receiver << ConstData("ab")), &receiver);
  // Through the DataWriter interface the override still receives and returns the same object.
  EXPECT_EQ(&(writer << ConstData("c")), &writer);
  EXPECT_EQ(log.events, (Events{"+ab", "+c"}));
}

TEST(DataReceiverTest, RopeReceiveMakesOneCallPerPiece) {
  DataLog log;
  log.Receive(ConstDataRopeReference());
  EXPECT_TRUE(log.events.empty());

  // The empty middle piece still makes its own Receive call.
  const ConstData pieces[] = {"a", "", "bc"};
  log.Receive(ConstDataRopeReference(pieces));
  EXPECT_EQ(log.events, (Events{"+a", "+", "+bc"}));
}

TEST(DataReceiverTest, StartReceiveAndEndFrameOneStream) {
  DataLog whole;
  StartReceiveAndEnd(whole, ConstData("xyz"));
  EXPECT_EQ(whole.events, (Events{"start", "+xyz", "end"}));

  DataLog roped;
  const ConstData pieces[] = {"x", "yz"};
  StartReceiveAndEnd(roped, ConstDataRopeReference(pieces));
  EXPECT_EQ(roped.events, (Events{"start", "+x", "+yz", "end"}));
}

TEST(DataReceiverTest, IgnoreIsOneSharedReceiverThatTakesAnything) {
  DataReceiver& ignore = DataReceiver::Ignore();
  EXPECT_EQ(&ignore, &DataReceiver::Ignore());
  // Only needs to run a full stream without failing.
  StartReceiveAndEnd(ignore, ConstData("anything"));
}

TEST(StringReceiverTest, CollectsEveryChunkingAlike) {
  const ConstData input("one\0two", 7u);
  StringReceiver collector;
  // The stale content shows that each Start clears the string before the chunks are appended.
  std::string target = "old content";
  for (const Chunking& chunking : Chunkings(input)) {
    SCOPED_TRACE(chunking.label);
    StartReceiveAndEnd(collector(target), chunking.Rope());
    EXPECT_EQ(target, std::string("one\0two", 7));
  }
}

TEST(StringReceiverTest, EachStreamReplacesThePrevious) {
  std::string target;
  StringReceiver collector;
  DataReceiver& receiver = collector(target);
  StartReceiveAndEnd(receiver, ConstData("first stream"));
  // The same bound receiver reused: the second Start empties the string, so only the second stream
  // remains.
  StartReceiveAndEnd(receiver, ConstData("second"));
  EXPECT_EQ(target, "second");
}

// Cases cover reaching the maximum exactly, crossing it in the first or a later chunk, an empty
// chunk at the limit, and a zero maximum, where empty input passes since 0 is not over 0.
TEST(StringHTTPReceiverTest, RefusesTheChunkThatWouldPassTheMaximum) {
  struct Case {
    uint32_t maximum;
    std::vector<const char*> chunks;
    bool throws;
    const char* kept;
  } cases[] = {
      {5, {"abcde"}, false, "abcde"},
      {5, {"ab", "cde"}, false, "abcde"},
      {5, {"abcdef"}, true, ""},
      {5, {"abc", "def"}, true, "abc"},
      {5, {"abcde", ""}, false, "abcde"},
      {0, {""}, false, ""},
      {0, {"a"}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.maximum) + " " + std::to_string(c.chunks.size()));
    std::string target;
    StringHTTPReceiver collector(c.maximum);
    DataReceiver& receiver = collector(target);
    bool threw = false;
    try {
      receiver.Start();
      for (const char* chunk : c.chunks) receiver.Receive(ConstData(chunk));
      receiver.ReceiveEnd();
    } catch (const ExceptionPL& e) {
      threw = true;
      EXPECT_STREQ(e.what(),
                   "The request cannot be fulfilled because the maximum size for the HTTP body "
                   "has been reached.");
    }
    EXPECT_EQ(threw, c.throws);
    // A refused chunk is dropped whole, so target keeps only what came before it.
    EXPECT_EQ(target, c.kept);
  }
}

}  // namespace
