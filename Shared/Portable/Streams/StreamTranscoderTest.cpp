/*
 * Tests the two stream transcoders by checking what reaches a Recorder target. Feed drives a
 * transcoder through FeedUnits with the input cut into pieces, catches InvalidTextEncoding, and
 * reports the units and run lengths that were handed on. RunCases sends each table case through in
 * one Receive and then through every possible cut. Further tests push the SSE2 blocks with pieces
 * placed at every offset of a long text, check where the output area is handed on, and check that
 * Start resets held-back state and that transcoders chain. A final test compares every scalar
 * value with iconv and round-trips it.
 */
#include "Streams/StreamTranscoder.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/FeedUnits.h"

namespace {

// Records everything a transcoder hands on.
template <class Tag>
class Recorder : public UTextReceiver<Tag> {
 public:
  using Unit = typename Tag::Unit;
  // Clearing here means the recorder keeps only what follows the most recent Start.
  void Start(Tag) override {
    ++starts;
    units.clear();
    runs.clear();
  }
  // Run lengths are kept apart from the units, so tests can see where the transcoder's area was
  // handed on and can catch empty runs.
  void Receive(ConstArrayOf<Unit> run) override {
    runs.push_back(run.Length());
    units.insert(units.end(), run.Start(), run.End());
  }
  void ReceiveEnd() override { ++ends; }

  int starts = 0;
  int ends = 0;
  std::vector<Unit> units;
  std::vector<uint32_t> runs;
};

// threw and ended are separate because, after a throw, the end never reaches the target.
template <class To, class From>
struct Outcome {
  std::vector<typename To::Unit> units;
  std::vector<uint32_t> runs;  // lengths of the runs handed on
  bool threw = false;
  bool ended = false;
};

// Feeds input cut at the given ascending positions (one Receive per piece,
// empty pieces included) and reports what reached the target.
template <class To, class From>
Outcome<To, From> Feed(const std::vector<typename From::Unit>& input,
                       const std::vector<size_t>& cuts) {
  Recorder<To> target;
  StreamTranscoder<To, From> transcoder(target);
  Outcome<To, From> outcome;
  // Only InvalidTextEncoding is caught; any other exception reaches gtest as a test error.
  try {
    FeedUnits(transcoder.Receiver(), input, cuts);
  } catch (const InvalidTextEncoding&) {
    outcome.threw = true;
  }
  EXPECT_EQ(target.starts, 1);
  // The transcoders hand on only when their area holds something, so an empty run here would break
  // that rule.
  for (uint32_t run : target.runs) EXPECT_NE(run, 0u) << "an empty run was handed on";
  outcome.units = target.units;
  outcome.runs = target.runs;
  outcome.ended = target.ends == 1;
  return outcome;
}

// Every way of cutting the input: each subset of the inner positions, plus
// empty pieces at both ends. A good text comes out the same; a bad one fails
// whatever the cuts, having handed on no more than a prefix of its good part.
template <class To, class From>
void ExpectSameForEveryCut(const std::vector<typename From::Unit>& input,
                           const std::vector<typename To::Unit>& expected, bool fails) {
  // 14 units give 13 inner positions and 8192 cut patterns, each one a full Feed.
  ASSERT_LE(input.size(), 14u) << "keep exhaustive cuts small";
  // Empty or one-unit input has no inner positions, so the mask loop runs once, with only the two
  // outer cuts.
  const size_t inner = input.size() > 0 ? input.size() - 1 : 0;
  for (uint32_t mask = 0; mask < (1u << inner); ++mask) {
    std::vector<size_t> cuts = {0};
    for (size_t i = 0; i < inner; ++i) {
      // Bit i cuts before unit i + 1. For three units, mask 0b10 gives cuts {0, 2, 3}, which are
      // pieces [0,0), [0,2), [2,3) and [3,3).
      if (mask & (1u << i)) cuts.push_back(i + 1);
    }
    cuts.push_back(input.size());
    SCOPED_TRACE("cut mask " + std::to_string(mask));
    const Outcome<To, From> cut = Feed<To, From>(input, cuts);
    EXPECT_EQ(cut.threw, fails);
    EXPECT_EQ(cut.ended, !fails);
    // Each Receive hands on its area before it returns, so pieces finished before the fault reach
    // the target. How much gets through depends on the cuts, but it is always a prefix of the good
    // output.
    if (fails) {
      ASSERT_LE(cut.units.size(), expected.size());
      EXPECT_TRUE(std::equal(cut.units.begin(), cut.units.end(), expected.begin()));
    } else {
      EXPECT_EQ(cut.units, expected);
    }
  }
}

// The split depends on whether the fault shows while the run is decoded, or only once a held-back
// sequence is still incomplete at the end.
enum class Result { kText, kThrowsInReceive, kThrowsAtEnd };

template <class To, class From>
struct Case {
  const char* name;
  std::vector<typename From::Unit> input;
  // The whole text, or for a bad one what comes before the fault.
  std::vector<typename To::Unit> output;
  Result result;
};

template <class To, class From>
void RunCases(const std::vector<Case<To, From>>& cases) {
  for (const Case<To, From>& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<typename From::Unit>& input = c.input;
    const std::vector<typename To::Unit>& output = c.output;
    // The text in one Receive: where the failure surfaces.
    Recorder<To> target;
    StreamTranscoder<To, From> transcoder(target);
    transcoder.Start(From());
    const ConstArrayOf<typename From::Unit> all(input.data(), input.data() + input.size());
    // A throw inside Receive loses that call's local area, so nothing from it reaches the target
    // and the output is not compared here.
    if (c.result == Result::kThrowsInReceive) {
      EXPECT_THROW(transcoder.Receive(all), InvalidTextEncoding);
    } else {
      transcoder.Receive(all);
      EXPECT_EQ(target.units, output);
      // Receive finished and handed on the good part; only the held-back units are left to fail.
      if (c.result == Result::kThrowsAtEnd) {
        EXPECT_THROW(transcoder.ReceiveEnd(), InvalidTextEncoding);
      } else {
        transcoder.ReceiveEnd();
      }
    }
    ExpectSameForEveryCut<To, From>(input, output, c.result != Result::kText);
  }
}

// ---- UTF-16 to UTF-8 -------------------------------------------------------

std::vector<unsigned char> V(const std::string& s) { return {s.begin(), s.end()}; }
// Overloads turn string literals into vectors of units; the narrow one is used for UTF-8 bytes.
std::vector<char16_t> V(const std::u16string& s) { return {s.begin(), s.end()}; }
std::vector<char32_t> V(const std::u32string& s) { return {s.begin(), s.end()}; }

TEST(StreamTranscoderTest, UTF16ToUTF8Table) {
  // A lone low surrogate as the last unit is held back just like a high one, because IsSurrogate
  // matches both, so it fails only at the end. With two high surrogates, the first is paired with
  // the second, which PutPair rejects.
  RunCases<UTF8, UTF16>({
      {"empty", V(u""), V(""), Result::kText},
      {"ascii", V(u"abc"), V("abc"), Result::kText},
      {"two bytes", V(u"\u00E9"), V("\xC3\xA9"), Result::kText},
      {"largest two bytes", V(u"\u07FF"), V("\xDF\xBF"), Result::kText},
      {"smallest three bytes", V(u"\u0800"), V("\xE0\xA0\x80"), Result::kText},
      {"euro", V(u"\u20AC"), V("\xE2\x82\xAC"), Result::kText},
      {"U+0000 passes", V(std::u16string(1, u'\0')), V(std::string(1, '\0')), Result::kText},
      {"U+FFFE and U+FFFF pass", V(u"\uFFFE\uFFFF"), V("\xEF\xBF\xBE\xEF\xBF\xBF"), Result::kText},
      {"pair", V(u"\xD83D\xDE00"), V("\xF0\x9F\x98\x80"), Result::kText},
      {"largest pair", V(u"\xDBFF\xDFFF"), V("\xF4\x8F\xBF\xBF"), Result::kText},
      {"mixed", V(u"a\u00E9\xD83D\xDE00\u4E2Dz\xD800\xDC00"),
       V("a\xC3\xA9\xF0\x9F\x98\x80\xE4\xB8\xAD"
         "z\xF0\x90\x80\x80"),
       Result::kText},
      {"high surrogate at the end", V(u"ab\xD83D"), V("ab"), Result::kThrowsAtEnd},
      {"low surrogate at the end", V(u"ab\xDE00"), V("ab"), Result::kThrowsAtEnd},
      {"low surrogate then letter",
       V(u"x\xDE00"
         u"A"),
       V("x"), Result::kThrowsInReceive},
      {"high surrogate then letter",
       V(u"x\xD83D"
         u"A"),
       V("x"), Result::kThrowsInReceive},
      {"two high surrogates", V(u"\xD83D\xD83D\xDE00"), V(""), Result::kThrowsInReceive},
      {"reversed pair", V(u"\xDE00\xD83D"), V(""), Result::kThrowsInReceive},
  });
}

// ---- UTF-8 to UTF-32 -------------------------------------------------------

TEST(StreamTranscoderTest, UTF8ToUTF32Table) {
  // DecodeSequence throws only when four bytes are at hand. So 0xFF followed by three bytes fails
  // in Receive, but 0xFF followed by two bytes returns 0, is held back and fails at the end. A
  // stray follower as the last byte is held back in the same way.
  RunCases<UTF32, UTF8>({
      {"empty", V(""), V(U""), Result::kText},
      {"ascii", V("abc"), V(U"abc"), Result::kText},
      {"two bytes", V("\xC3\xA9"), V(U"\u00E9"), Result::kText},
      {"three bytes", V("\xE2\x82\xAC"), V(U"\u20AC"), Result::kText},
      {"four bytes", V("\xF0\x9F\x98\x80"), V(U"\U0001F600"), Result::kText},
      {"mixed", V("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z"), V(U"a\u00E9\u4E2D\U0001F600z"),
       Result::kText},
      {"overlong zero passes", V("\xC0\x80"), V(std::u32string(1, U'\0')), Result::kText},
      {"encoded surrogate passes", V("\xED\xA0\x80"), V(std::u32string(1, char32_t{0xD800})),
       Result::kText},
      {"largest 21-bit value passes", V("\xF7\xBF\xBF\xBF"),
       V(std::u32string(1, char32_t{0x1FFFFF})), Result::kText},
      {"0xFF and three bytes",
       V("x\xFF"
         "abc"),
       V(U"x"), Result::kThrowsInReceive},
      {"0xF8 and three followers", V("\xF8\x80\x80\x80"), V(U""), Result::kThrowsInReceive},
      {"stray follower and three bytes",
       V("\x80"
         "abc"),
       V(U""), Result::kThrowsInReceive},
      {"two-byte lead then letters",
       V("\xC3"
         "ABC"),
       V(U""), Result::kThrowsInReceive},
      {"three-byte lead cut short by a letter",
       V("\xE2\x82"
         "AB"),
       V(U""), Result::kThrowsInReceive},
      {"lone lead at the end", V("ab\xC3"), V(U"ab"), Result::kThrowsAtEnd},
      {"lead and letter at the end",
       V("\xC3"
         "A"),
       V(U""), Result::kThrowsAtEnd},
      {"bad lead and two bytes at the end",
       V("\xFF"
         "ab"),
       V(U""), Result::kThrowsAtEnd},
      {"three of four bytes at the end", V("\xF0\x9F\x98"), V(U""), Result::kThrowsAtEnd},
      {"stray follower at the end", V("a\x80"), V(U"a"), Result::kThrowsAtEnd},
  });
}

// Which lead bytes start a sequence of which length, for all 256 values.
TEST(StreamTranscoderTest, UTF8LeadBytes) {
  for (int lead = 0; lead < 256; ++lead) {
    SCOPED_TRACE(lead);
    // A byte that is not a lead is given three followers, so four bytes are at hand and the
    // failure comes from Receive rather than from holding back.
    int followers = -1;  // not a lead
    if (lead < 0x80) followers = 0;
    if (lead >= 0xC0 && lead < 0xE0) followers = 1;
    if (lead >= 0xE0 && lead < 0xF0) followers = 2;
    if (lead >= 0xF0 && lead < 0xF8) followers = 3;
    if (followers < 0) {
      EXPECT_TRUE(
          (Feed<UTF32, UTF8>({static_cast<unsigned char>(lead), 0x80, 0x80, 0x80}, {}).threw));
      continue;
    }
    // The lead is followed by exactly as many 0x80 followers as its length needs.
    std::vector<unsigned char> input(1 + followers, 0x80);
    input[0] = static_cast<unsigned char>(lead);
    const Outcome<UTF32, UTF8> complete = Feed<UTF32, UTF8>(input, {});
    EXPECT_FALSE(complete.threw);
    EXPECT_EQ(complete.units.size(), 1u);
    if (followers > 0) {
      // Without its last follower, the sequence is held back and is rejected by the end-of-text
      // check, which Feed also reports as threw.
      input.pop_back();
      EXPECT_TRUE((Feed<UTF32, UTF8>(input, {}).threw));
    }
  }
}

// ---- Blocks ----------------------------------------------------------------

// The UTF-8 form of code points up to 0x1FFFFF, for the cases below.
std::vector<unsigned char> UTF8Of(const std::u32string& text) {
  // Encodes by bit pattern alone, so surrogates and values up to 0x1FFFFF get forms too. For
  // example, U+20AC gives 0xE0|2, 0x80|(0x82&0x3F) and 0x80|0x2C, which are E2 82 AC.
  std::vector<unsigned char> bytes;
  for (const char32_t c : text) {
    if (c < 0x80) {
      bytes.push_back(static_cast<unsigned char>(c));
    } else if (c < 0x800) {
      bytes.push_back(static_cast<unsigned char>(0xC0 | (c >> 6)));
      bytes.push_back(static_cast<unsigned char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      bytes.push_back(static_cast<unsigned char>(0xE0 | (c >> 12)));
      bytes.push_back(static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)));
      bytes.push_back(static_cast<unsigned char>(0x80 | (c & 0x3F)));
    } else {
      bytes.push_back(static_cast<unsigned char>(0xF0 | (c >> 18)));
      bytes.push_back(static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F)));
      bytes.push_back(static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)));
      bytes.push_back(static_cast<unsigned char>(0x80 | (c & 0x3F)));
    }
  }
  return bytes;
}

// Long texts go through in blocks of many units at a time. A text of one-,
// two- and three-byte characters (all in the BMP, so one UTF-16 unit each)
// gets a piece put in at every character offset, so that the piece lands at
// every place in a block and across the ends of blocks; the text must come
// out as when decoded character by character, whole or cut into chunks.
const std::u32string kMixedText =
    U"ab\u00E9c\u4E2D d\u20ACxy\u00DFz\u4E2D\u4E2Dq \u07FF\u0800 hij\u00E9\u00E9k\uFFFF"
    U"lmnop\u4E2Dr\u00E9 stuvw\u20AC\u20ACxyz";

// source and target give a text's form in From and in To.
template <class To, class From, class Source, class Target>
void ExpectPieceAtEveryOffset(const std::vector<typename From::Unit>& piece,
                              const std::u32string& value, bool fails, Source source,
                              Target target) {
  // The range includes kMixedText.size(), so the piece is also placed after the last character.
  for (size_t at = 0; at <= kMixedText.size(); ++at) {
    SCOPED_TRACE(at);
    const std::u32string head = kMixedText.substr(0, at);
    const std::u32string rest = kMixedText.substr(at);
    std::vector<typename From::Unit> input = source(head);
    input.insert(input.end(), piece.begin(), piece.end());
    const std::vector<typename From::Unit> after = source(rest);
    input.insert(input.end(), after.begin(), after.end());
    std::vector<size_t> sevens;
    // Seven shares no factor with the 8-unit or 16-byte block, so cuts fall at shifting places
    // inside blocks.
    for (size_t cut = 7; cut < input.size(); cut += 7) sevens.push_back(cut);
    for (const std::vector<size_t>& cuts : {std::vector<size_t>{}, sevens}) {
      const Outcome<To, From> outcome = Feed<To, From>(input, cuts);
      EXPECT_EQ(outcome.threw, fails);
      // For a bad piece, only the throw is checked, not how much output came before it.
      if (!fails) {
        EXPECT_TRUE(outcome.units == target(head + value + rest));
      }
    }
  }
}

TEST(StreamTranscoderTest, UTF8PiecesAtEveryOffsetOfALongText) {
  // "follower after a whole sequence" passes the lead and follower counts but leaves a follower
  // that no lead claims, which the block decoder must refuse.
  const struct {
    const char* name;
    std::string piece;
    std::u32string value;  // for a good piece
    bool fails;
  } cases[] = {
      {"nothing", "", U"", false},
      {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600", false},
      // Beyond Unicode, so no character literal can spell it.
      {"largest 21-bit value", "\xF7\xBF\xBF\xBF", std::u32string(1, char32_t{0x1FFFFF}), false},
      {"overlong zero", "\xC0\x80", std::u32string(1, U'\0'), false},
      {"encoded surrogate", "\xED\xA0\x80", std::u32string(1, char32_t{0xD800}), false},
      {"stray follower", "\x80", U"", true},
      {"follower after a whole sequence", "\xC3\xA9\xBF", U"", true},
      {"two-byte lead then letter",
       "\xC3"
       "A",
       U"", true},
      {"three-byte lead then letter",
       "\xE2"
       "A",
       U"", true},
      {"three-byte lead, one follower, letter",
       "\xE2\x82"
       "A",
       U"", true},
      {"four-byte lead, two followers, letter",
       "\xF0\x9F\x98"
       "A",
       U"", true},
      {"0xF8", "\xF8\x80\x80\x80", U"", true},
      {"0xFF", "\xFF", U"", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // UTF8Of gives the input bytes, and the expected output is the code points as they stand.
    ExpectPieceAtEveryOffset<UTF32, UTF8>(V(c.piece), c.value, c.fails, UTF8Of,
                                          [](const std::u32string& text) { return V(text); });
  }
}

TEST(StreamTranscoderTest, UTF16PiecesAtEveryOffsetOfALongText) {
  const struct {
    const char* name;
    std::u16string piece;
    std::u32string value;  // for a good piece
    bool fails;
  } cases[] = {
      {"nothing", u"", U"", false},
      {"pair", u"\xD83D\xDE00", U"\U0001F600", false},
      {"two pairs", u"\xDBFF\xDFFF\xD800\xDC00", U"\U0010FFFF\U00010000", false},
      {"lone low surrogate", u"\xDE00", U"", true},
      {"high surrogate then letter",
       u"\xD83D"
       u"A",
       U"", true},
      {"reversed pair", u"\xDE00\xD83D", U"", true},
  };
  // The mixed text is all in the BMP: one unit per character.
  const auto utf16 = [](const std::u32string& text) {
    // Widening each character to one unit is right only because every character of kMixedText is
    // in the BMP and is not a surrogate.
    return std::vector<char16_t>(text.begin(), text.end());
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected UTF-8 comes from UTF8Of, which also encodes the supplementary values that the
    // pairs stand for.
    ExpectPieceAtEveryOffset<UTF8, UTF16>(V(c.piece), c.value, c.fails, utf16, UTF8Of);
  }
}

// ---- Output runs -----------------------------------------------------------

TEST(StreamTranscoderTest, UTF8AreaIsHandedOnWhenFewerThanFourBytesAreFree) {
  // The area is handed on when fewer than four bytes are free. ASCII fills 4096 - 3 = 4093 bytes,
  // leaving 907 of 5000. 1365 euro signs fill 4095 bytes, and 635 × 3 = 1905 follow. 1024 pairs
  // fill 4096 exactly, and 76 × 4 = 304 follow. Even a two-byte unit waits when three bytes are
  // free.
  struct Case {
    const char* name;
    size_t asciiCount;
    std::u16string tail;
    size_t tailRepeats;
    std::vector<uint32_t> runs;
  } cases[] = {
      {"5000 ascii units", 5000, u"", 0, {4093, 907}},
      {"three-byte units", 0, u"\u20AC", 2000, {4095, 1905}},
      {"pairs fill the area exactly", 0, u"\xD83D\xDE00", 1100, {4096, 304}},
      {"pair fits with four bytes free", 4092, u"\xD83D\xDE00", 1, {4096}},
      {"pair waits with three bytes free", 4093, u"\xD83D\xDE00", 1, {4093, 4}},
      {"two-byte unit after 4093 ascii", 4093, u"\u00E9", 1, {4093, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<char16_t> input(c.asciiCount, u'a');
    for (size_t i = 0; i < c.tailRepeats; ++i) {
      input.insert(input.end(), c.tail.begin(), c.tail.end());
    }
    EXPECT_EQ((Feed<UTF8, UTF16>(input, {}).runs), c.runs);
  }
}

// The area is handed on only when it is full and more input follows. 1023 ASCII bytes plus one
// two-byte sequence fill it to 1024, and then 'b' starts a new run. Empty input hands on nothing.
TEST(StreamTranscoderTest, UTF32AreaIsHandedOnWhenFull) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<uint32_t> runs;
  } cases[] = {
      {"1500 ascii bytes", std::string(1500, 'a'), {1024, 476}},
      {"area full before a sequence", std::string(1024, 'a') + "\xC3\xA9", {1024, 1}},
      {"sequence is the last to fit", std::string(1023, 'a') + "\xC3\xA9" + "b", {1024, 1}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ((Feed<UTF32, UTF8>(V(c.input), {}).runs), c.runs);
  }
}

// ---- Reuse -----------------------------------------------------------------

TEST(StreamTranscoderTest, StartForgetsAnIncompleteSequence) {
  {
    Recorder<UTF8> target;
    StreamTranscoder<UTF8, UTF16> transcoder(target);
    // The held high surrogate would fail against 'A' if the second Start did not clear it.
    const char16_t high[] = {0xD83D};
    const char16_t letter[] = {u'A'};
    transcoder.Start(UTF16());
    transcoder.Receive({high, high + 1});
    transcoder.Start(UTF16());
    transcoder.Receive({letter, letter + 1});
    transcoder.ReceiveEnd();
    EXPECT_EQ(target.units, V("A"));
    EXPECT_EQ(target.ends, 1);
  }
  {
    Recorder<UTF32> target;
    StreamTranscoder<UTF32, UTF8> transcoder(target);
    // Two of the four bytes are held back, and Start must drop them.
    const unsigned char lead[] = {0xF0, 0x9F};
    const unsigned char letter[] = {'A'};
    transcoder.Start(UTF8());
    transcoder.Receive({lead, lead + 2});
    transcoder.Start(UTF8());
    transcoder.Receive({letter, letter + 1});
    transcoder.ReceiveEnd();
    EXPECT_EQ(target.units, std::vector<char32_t>{U'A'});
  }
}

TEST(StreamTranscoderTest, ChainsThroughReceiver) {
  Recorder<UTF32> sink;
  StreamTranscoder<UTF32, UTF8> toUTF32(sink);
  // Receiver exposes toUTF32 as a UTF8 target, so Start, each run and ReceiveEnd pass from one
  // stage to the next.
  StreamTranscoder<UTF8, UTF16> toUTF8(toUTF32.Receiver());
  const std::u16string text = u"x\u00E9\xD83D\xDE00";
  toUTF8.Start(UTF16());
  toUTF8.Receive({text.data(), text.data() + text.size()});
  toUTF8.ReceiveEnd();
  EXPECT_EQ(sink.starts, 1);
  EXPECT_EQ(sink.ends, 1);
  // The pair goes through as F0 9F 98 80 and comes back as U+1F600.
  EXPECT_EQ(sink.units, (std::vector<char32_t>{U'x', 0xE9, 0x1F600}));
}

// ---- Every code point --------------------------------------------------------

// Every Unicode scalar value: to UTF-8 from UTF-16 must agree with the system
// library's converter, and back to UTF-32 must give the code points again, fed
// in chunks of several sizes so that sequences straddle every boundary.
TEST(StreamTranscoderTest, EveryScalarValueRoundTripsAndMatchesIconv) {
  std::vector<char32_t> codePoints;
  std::vector<char16_t> utf16;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    codePoints.push_back(c);
    if (c < 0x10000) {
      utf16.push_back(static_cast<char16_t>(c));
    } else {
      // For U+1F600: 0xF600 >> 10 = 0x3D gives 0xD83D, and 0xF600 & 0x3FF = 0x200 gives 0xDE00.
      utf16.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      utf16.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }

  const Outcome<UTF8, UTF16> utf8 = Feed<UTF8, UTF16>(utf16, {});
  ASSERT_FALSE(utf8.threw);

  // The vector's bytes are passed as they are, so they are read as UTF-16LE, which is char16_t
  // memory order on a little-endian host.
  iconv_t converter = iconv_open("UTF-8", "UTF-16LE");
  ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
  // A BMP unit needs at most three bytes, and a pair needs four bytes for its two units, so three
  // bytes per unit is enough.
  std::vector<char> expected(utf16.size() * 3);
  char* in = reinterpret_cast<char*>(utf16.data());
  size_t inLeft = utf16.size() * sizeof(char16_t);
  char* out = expected.data();
  size_t outLeft = expected.size();
  ASSERT_NE(iconv(converter, &in, &inLeft, &out, &outLeft), static_cast<size_t>(-1)) << errno;
  iconv_close(converter);
  // outLeft is what iconv did not write, so this trims the vector to the bytes produced.
  expected.resize(expected.size() - outLeft);
  ASSERT_EQ(utf8.units.size(), expected.size());
  EXPECT_TRUE(
      std::equal(expected.begin(), expected.end(), utf8.units.begin(),
                 [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; }));

  // Chunks of 1 and 3 put a boundary inside nearly every multi-byte sequence; 4097 and 1 << 20
  // leave long stretches for the block paths.
  for (size_t chunk : {size_t{1}, size_t{3}, size_t{4097}, size_t{1} << 20}) {
    SCOPED_TRACE(chunk);
    std::vector<size_t> cuts;
    for (size_t at = chunk; at < utf8.units.size(); at += chunk) cuts.push_back(at);
    const Outcome<UTF32, UTF8> back = Feed<UTF32, UTF8>(utf8.units, cuts);
    EXPECT_FALSE(back.threw);
    EXPECT_TRUE(back.units == codePoints);
    std::vector<size_t> cuts16;
    for (size_t at = chunk; at < utf16.size(); at += chunk) cuts16.push_back(at);
    // With odd chunk sizes, the UTF-16 cuts fall between the halves of some pairs, which exercises
    // the held-back surrogate.
    EXPECT_TRUE((Feed<UTF8, UTF16>(utf16, cuts16).units == utf8.units));
  }
}

}  // namespace
