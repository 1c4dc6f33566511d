/*
 * Checks MessageMaker, usually fed by a LineMaker, by the events a MessageLog records for fields,
 * values, field ends, the body and its lines. A table of messages, each run under every chunking,
 * covers folding, a missing empty line, a missing header, dropped lines and the 48-byte name
 * limit. Further tests cover restarting, an empty text piece before a break, reading through
 * ReadReader, and a HeaderMaker used on its own.
 */
#include "Streams/MessageMaker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Streams/DataReader.h"
#include "Streams/LineMaker.h"
#include "testing/Chunkings.h"
#include "testing/ScriptedReader.h"
#include "testing/StreamLogs.h"

namespace {

using Events = std::vector<std::string>;

// The chunks go through a LineMaker first, so offsets are those of the raw bytes and a break pair
// split across chunks is still one break.
Events Frame(const Chunking& chunking) {
  MessageLog log;
  MessageMaker message(log);
  LineMaker lines(message);
  StartReceiveAndEnd(lines, chunking.Rope());
  return log.Joined();
}

struct Case {
  std::string name;
  std::string input;
  Events events;
};

// In "folded value", the break at 10-12 and the tab and spaces after it reach the value as one
// space, giving "a b"; the field ends at 16, where the break before the empty line begins, and the
// body starts at 20.
std::vector<Case> Cases() {
  // Names are built in upper case so that lower-casing shows in the expected "n" names.
  const std::string name47(47, 'N');
  // A 47-byte name leaves the 48-byte area one byte short of full and is delivered; 48 bytes fill
  // it, so that field and its folded line are dropped. The counts follow: 47 + ": v" ends at 50,
  // the next line starts at 52, 52 + 53 + 7 puts "Z: z" at 112.
  const std::string name48(48, 'N');
  return {
      {"two fields and a body",
       "A: 1\r\nb:2\r\n\r\nx",
       {"start 0", "field 0 a", "value start", "+1", "value end", "field end 4", "field 6 b",
        "value start", "+2", "value end", "field end 9", "body 13", "body start 13", "+x",
        "body end 14", "end 14"}},
      {"folded value",
       "Subject: a\r\n\t  b\r\n\r\n",
       {"start 0", "field 0 subject", "value start", "+a b", "value end", "field end 16", "body 20",
        "body start 20", "body end 20", "end 20"}},
      {"no empty line",
       "A: 1",
       {"start 0", "field 0 a", "value start", "+1", "value end", "field end 4", "body 4",
        "body start 4", "body end 4", "end 4"}},
      {"no empty line after a break",
       "A: 1\r\n",
       {"start 0", "field 0 a", "value start", "+1", "value end", "field end 4", "body 6",
        "body start 6", "body end 6", "end 6"}},
      {"no header",
       "\r\nbody\r\n",
       {"start 0", "body 2", "body start 2", "+body", "body break 6-8", "body end 8", "end 8"}},
      {"empty stream", "", {"start 0", "body 0", "body start 0", "body end 0", "end 0"}},
      {"names are untrimmed, values keep trailing white space",
       "Name :  v \t\r\n\r\n",
       {"start 0", "field 0 name ", "value start", "+v \t", "value end", "field end 11", "body 15",
        "body start 15", "body end 15", "end 15"}},
      {"stray lines are dropped",
       "\tcont\r\njunk\r\nA: 1\r\n\r\n",
       {"start 0", "field 13 a", "value start", "+1", "value end", "field end 17", "body 21",
        "body start 21", "body end 21", "end 21"}},
      {"line feeds, colons in values, empty values",
       "Content-Type: text/plain\nTime: 12:30\nEmpty:\n\nbody\n",
       {"start 0",      "field 0 content-type", "value start", "+text/plain",      "value end",
        "field end 24", "field 25 time",        "value start", "+12:30",           "value end",
        "field end 36", "field 37 empty",       "value start", "value end",        "field end 43",
        "body 45",      "body start 45",        "+body",       "body break 49-50", "body end 50",
        "end 50"}},
      {"a 48-byte name is dropped with its value",
       name47 + ": v\r\n" + name48 + ": w\r\n\tfold\r\nZ: z\r\n\r\n",
       {"start 0", "field 0 " + std::string(47, 'n'), "value start", "+v", "value end",
        "field end 50", "field 112 z", "value start", "+z", "value end", "field end 116",
        "body 120", "body start 120", "body end 120", "end 120"}},
  };
}

TEST(MessageMakerTest, FramesAlikeHoweverTheStreamIsCut) {
  // In "stray lines are dropped", a fold with no field before it and a line without a colon raise
  // no events, so the first field is the line at 13.
  for (const Case& c : Cases()) {
    for (const Chunking& chunking : Chunkings(ConstData(c.input))) {
      SCOPED_TRACE(c.name + ", " + chunking.label);
      EXPECT_EQ(Frame(chunking), c.events);
    }
  }
}

// Start resets the header state, so the second message's field is again at 0 and every offset
// restarts.
TEST(MessageMakerTest, EachStartBeginsANewHeader) {
  MessageLog log;
  MessageMaker message(log);
  LineMaker lines(message);
  StartReceiveAndEnd(lines, ConstData("A: 1\r\n\r\nbody"));
  // Clearing the log leaves only the second stream's events to compare.
  log.events.clear();
  StartReceiveAndEnd(lines, ConstData("B: 2\r\n\r\n"));
  EXPECT_EQ(log.Joined(), (Events{"start 0", "field 0 b", "value start", "+2", "value end",
                                  "field end 4", "body 8", "body start 8", "body end 8", "end 8"}));
}

TEST(MessageMakerTest, AnEmptyPieceDoesNotHideTheEmptyLine) {
  MessageLog log;
  MessageMaker message;
  LineReceiver& lines = message(log);
  lines.Start(0);
  lines.Receive(ConstData("A: 1"));
  lines.ReceiveLineBreak(Range<unsigned long long>(4, 6));
  // The empty piece does not count as line content, so the break at 6-8 still ends the header and
  // the body starts at 8.
  lines.Receive(ConstData(""));
  lines.ReceiveLineBreak(Range<unsigned long long>(6, 8));
  lines.Receive(ConstData("x"));
  lines.ReceiveEnd(9);
  EXPECT_EQ(log.Joined(),
            (Events{"start 0", "field 0 a", "value start", "+1", "value end", "field end 4",
                    "body 8", "body start 8", "+x", "body end 9", "end 9"}));
}

TEST(MessageMakerTest, ReadsAMessageFromAReader) {
  // The reader's pieces cut the value and the 13,10 pair apart, yet the value arrives as
  // "example", its field ends at 13 and the body starts at 17.
  ScriptedReader reader({"Host: exa", "mple\r", "\n\r\nhello"});
  MessageLog log;
  ReadReader(reader, log);
  EXPECT_EQ(log.Joined(), (Events{"start 0", "field 0 host", "value start", "+example", "value end",
                                  "field end 13", "body 17", "body start 17", "+hello",
                                  "body end 22", "end 22"}));
}

TEST(HeaderMakerTest, FramesFieldsWithoutAMessage) {
  MessageLog log;
  HeaderMaker header(log);
  // On its own the header reports only field events; the field's line starts at 10, and it ends at
  // 17 because the last break begins there and runs to the end at 18.
  header.Start(10);
  header.Receive(ConstData("X-Id: 7"));
  header.ReceiveLineBreak(Range<unsigned long long>(17, 18));
  header.ReceiveEnd(18);
  EXPECT_EQ(log.Joined(),
            (Events{"field 10 x-id", "value start", "+7", "value end", "field end 17"}));
}

}  // namespace
