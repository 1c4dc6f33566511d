/*
 * Tests ApplyFilter with the case and copy filters, how DataFilterer cuts output into 1024-byte
 * areas, skips empty chunks and flushes held bytes, and how the convenience forms of a filter
 * treat empty ranges and cursors.
 */
#include "Streams/DataFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Streams/CaseFilters.h"
#include "Text/Ascii.h"
#include "testing/Chunkings.h"
#include "testing/StreamLogs.h"

namespace {

using Events = std::vector<std::string>;

// The identity, counting how often it runs.
class CountingFilter : public DataFilter {
 public:
  void operator()(ConstBuffer& in, Buffer& out) override {
    ++calls;
    DataFilter::operator()(in, out);
  }
  using DataFilter::operator();
  int calls = 0;
};

// Swallows its input and gives back as many '#' bytes only when flushed.
class HoldingFilter : public DataFilter {
 public:
  // Consumes all input and writes nothing, so only Flush can make the filter report Flushed again.
  void operator()(ConstBuffer& in, Buffer&) override {
    held += in.Remaining();
    in.Advance(in.Remaining());
  }
  using DataFilter::operator();
  bool Flushed() const override { return held == 0; }
  void Flush(Buffer& out) override {
    while (held > 0 && !out.IsFull()) {
      out.Put('#');
      --held;
    }
  }
  uint32_t held = 0;
};

TEST(ApplyFilterTest, MapsEveryByteThroughTheFilter) {
  struct Case {
    const char* name;
    DataFilter& filter;
    const char* expected;
  } cases[] = {
      {"lower", Ascii::LowerCase(), "mixed 1!"},
      {"raise", Ascii::RaiseCase(), "MIXED 1!"},
      {"copy", DataFilter::copy, "MiXeD 1!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ApplyFilter(ConstData("MiXeD 1!"), c.filter), c.expected);
  }
}

TEST(ApplyFilterTest, CaseFiltersFollowTheTablesForEveryByteValue) {
  unsigned char all[256];
  for (int i = 0; i < 256; ++i) all[i] = static_cast<unsigned char>(i);
  // All 256 byte values in one stream must come out one-for-one, byte i matching entry i of the
  // Ascii table.
  const std::string lowered = ApplyFilter(ConstData(all, 256u), Ascii::LowerCase());
  const std::string raised = ApplyFilter(ConstData(all, 256u), Ascii::RaiseCase());
  ASSERT_EQ(lowered.size(), 256u);
  ASSERT_EQ(raised.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(static_cast<unsigned char>(lowered[i]), Ascii::lowercaseTable[i]);
    EXPECT_EQ(static_cast<unsigned char>(raised[i]), Ascii::uppercaseTable[i]);
  }
  // LowerCase hands back the same static instance on every call.
  EXPECT_EQ(&Ascii::LowerCase(), &Ascii::LowerCase());
  EXPECT_EQ(ApplyFilter(ConstData(""), Ascii::LowerCase()), "");
}

TEST(DataFiltererTest, FiltersAlikeHoweverTheStreamIsCut) {
  const ConstData input("Content-TYPE: Text/HTML; charset=UTF-8\r\n");
  // Whatever the cuts, the log's joined events must hold one lowered text between start and end.
  for (const Chunking& chunking : Chunkings(input)) {
    SCOPED_TRACE(chunking.label);
    DataLog log;
    StartReceiveAndEnd(log, chunking.Rope(), Ascii::LowerCase());
    EXPECT_EQ(log.Joined(),
              (Events{"start", "+content-type: text/html; charset=utf-8\r\n", "end"}));
  }
}

TEST(DataFiltererTest, OutputComesIn1024BytePieces) {
  const std::string input(3000, 'q');
  DataLog log;
  StartReceiveAndEnd(log, ConstData(input), DataFilter::copy);
  // 3000 bytes fill two 1024-byte areas and leave 952 for the third.
  EXPECT_EQ(log.ChunkLengths(), (std::vector<size_t>{1024, 1024, 952}));
  EXPECT_EQ(log.Bytes(), input);
}

TEST(DataFiltererTest, AnEmptyChunkReachesNeitherFilterNorTarget) {
  CountingFilter filter;
  DataLog log;
  DataFilterer filterer;
  DataReceiver& receiver = filterer(log, filter);
  receiver.Start();
  // Both an empty and a default chunk leave the filterer's loop without a pass, so neither the
  // filter nor the log sees them.
  receiver.Receive(ConstData(""));
  receiver.Receive(ConstData());
  receiver.ReceiveEnd();
  EXPECT_EQ(filter.calls, 0);
  EXPECT_EQ(log.events, (Events{"start", "end"}));
}

TEST(DataFiltererTest, EndFlushesHeldBytesBeforeEndingTheTarget) {
  HoldingFilter filter;
  DataLog log;
  DataFilterer filterer;
  DataReceiver& receiver = filterer(log, filter);
  receiver.Start();
  receiver.Receive(ConstData(std::string(2500, 'a')));
  receiver.ReceiveEnd();
  // The first 0 is the empty area sent for the swallowed input during Receive; flushing 2500 held
  // bytes then fills 1024, 1024 and 452.
  EXPECT_EQ(log.ChunkLengths(), (std::vector<size_t>{0, 1024, 1024, 452}));
  EXPECT_EQ(log.events.back(), "end");
  EXPECT_EQ(log.Bytes(), std::string(2500, '#'));
}

TEST(DataFilterTest, ConvenienceFormsSkipEmptyRangesAndAdvanceTheCallersCursor) {
  CountingFilter filter;
  char out[4] = {};
  // Each call here has an empty input or output, so the filter is never invoked.
  filter(ConstData(""), Data(out, 4u));
  filter(ConstData("abc"), Data(out, 0u));
  ConstBuffer noInput{ConstData("abc")};
  filter(noInput, Data(out, 0u));
  Buffer full(Data(out, 0u));
  filter(ConstData(""), full);
  EXPECT_EQ(filter.calls, 0);

  ConstBuffer reading{ConstData("abcdef")};
  // Only four bytes fit, so the caller's cursor stops before ef.
  filter(reading, Data(out, 4u));
  EXPECT_EQ(MakeString(reading.Rest()), "ef");
  EXPECT_EQ(std::string(out, 4), "abcd");

  Buffer writing(Data(out, 4u));
  filter(ConstData("xy"), writing);
  // writing has two bytes of room left, so only zz of zzz fits; calls counts this, xy and the
  // abcdef call.
  filter(ConstData("zzz"), writing);
  EXPECT_EQ(writing.Space(), 0u);
  EXPECT_EQ(std::string(out, 4), "xyzz");
  EXPECT_EQ(filter.calls, 3);
}

}  // namespace
