/*
 * Checks that a LineFlattener turns a line stream back into bytes, writing the chosen break bytes
 * in place of each break. The call operator binds it to those break bytes and a byte log. The
 * tests drive it with a fixed event script, rebind one flattener to two logs in turn, and put it
 * behind a LineMaker so that real breaks of each kind, cut at every chunking, come out as line
 * feeds.
 */
#include "Streams/LineFlattener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Streams/LineMaker.h"
#include "testing/Chunkings.h"
#include "testing/StreamLogs.h"

namespace {

using Events = std::vector<std::string>;

// The offsets (start 7, break 8-10, end 11) do not show in the logged events, so each case's
// output depends only on the chosen break bytes.
void SendABreakB(LineReceiver& lines) {
  lines.Start(7);
  lines.Receive(ConstData("a"));
  lines.ReceiveLineBreak(Range<unsigned long long>(8, 10));
  lines.Receive(ConstData("b"));
  lines.ReceiveEnd(11);
}

TEST(LineFlattenerTest, WritesTheChosenBytesForEveryBreak) {
  struct Case {
    const char* name;
    ConstData lineBreak;
    Events events;
  } cases[] = {
      {"crlf", LineFlattener::crlf, {"start", "+a", "+\r\n", "+b", "end"}},
      {"cr", LineFlattener::cr, {"start", "+a", "+\r", "+b", "end"}},
      {"lf", LineFlattener::lf, {"start", "+a", "+\n", "+b", "end"}},
      {"space", LineFlattener::space, {"start", "+a", "+ ", "+b", "end"}},
      {"nothing", LineFlattener::nothing, {"start", "+a", "+", "+b", "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataLog log;
    LineFlattener flattener;
    // The call binds the flattener to the break bytes and the log, and returns the line receiver
    // that the script drives.
    SendABreakB(flattener(c.lineBreak, log));
    EXPECT_EQ(log.events, c.events);
  }
  // Even with a null break view the break still reaches the log, as an empty piece "+".
  EXPECT_TRUE(LineFlattener::nothing.IsNull());
}

TEST(LineFlattenerTest, RebindsForEachStream) {
  LineFlattener flattener;
  DataLog first;
  DataLog second;
  SendABreakB(flattener(LineFlattener::crlf, first));
  // The second call repoints the same flattener, so the first log keeps only its own stream's
  // bytes.
  SendABreakB(flattener(LineFlattener::space, second));
  EXPECT_EQ(first.Bytes(), "a\r\nb");
  EXPECT_EQ(second.Bytes(), "a b");
}

TEST(LineFlattenerTest, RewritesEveryBreakBehindALineMaker) {
  const ConstData input("one\r\ntwo\rthree\n\r\nfour\n");
  // Every chunking of the input is tried, so a break pair cut across two chunks must still become
  // a single line feed.
  for (const Chunking& chunking : Chunkings(input, 0)) {
    SCOPED_TRACE(chunking.label);
    DataLog log;
    LineFlattener flattener;
    LineMaker maker(flattener(LineFlattener::lf, log));
    StartReceiveAndEnd(maker, chunking.Rope());
    // After "three", 10 then 13 pair into one break and the lone 10 that follows is a second one,
    // which gives "three\n\n".
    EXPECT_EQ(log.Bytes(), "one\ntwo\nthree\n\nfour\n");
    // Only the first and last events are checked, since the byte pieces between them vary with the
    // chunking.
    EXPECT_EQ(log.events.front(), "start");
    EXPECT_EQ(log.events.back(), "end");
  }
}

}  // namespace
