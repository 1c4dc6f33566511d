/*
 * Tests for the response document, run in an agent sandbox that the fixture rebuilds for each
 * test. Write tests compare the file byte for byte with kProgressDocument or short literals. Read
 * tests write raw bytes with WriteBytes and check the fields with ExpectItem and ExpectProgress.
 * Refusals are checked by exception type, and the sink tests count this thread's writes or cap the
 * file size to reach the failure paths.
 */
#include "TallicorResponseIO.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Files/FileDataSink.h"
#include "Files/FileErrors.h"
#include "testing/AgentSandbox.h"
#include "testing/FileContents.h"
#include "testing/ScopedFileSizeLimit.h"
#include "testing/ThreadWrites.h"

namespace fs = std::filesystem;

namespace {

// Expected output for ProgressWithTwoItems: "\r\n" line ends, one tab per depth, and no line end
// after the root's end tag. "&" and "<" are written as entities, and every byte above ASCII
// becomes its own "&#x..;" reference, so the two UTF-8 bytes of "é" appear as two references.
const char kProgressDocument[] =
    "<?xml version=\"1.0\"?>\r\n"
    "<KVETallicorResponse Version=\"1.0\">\r\n"
    "\t<ResponseType>Progress</ResponseType>\r\n"
    "\t<ResponseProgressState>3</ResponseProgressState>\r\n"
    "\t<ResponseProgressError>-5</ResponseProgressError>\r\n"
    "\t<ResponseProgressPercent>40</ResponseProgressPercent>\r\n"
    "\t<ResponseItem>\r\n"
    "\t\t<Designator>CIS&amp;1</Designator>\r\n"
    "\t\t<Result>&lt;Pass&gt;</Result>\r\n"
    "\t\t<ResultType>bool</ResultType>\r\n"
    "\t\t<EvaluationTime>&#xb5;12</EvaluationTime>\r\n"
    "\t\t<Description>caf&#xc3;&#xa9;</Description>\r\n"
    "\t\t<Comment></Comment>\r\n"
    "\t</ResponseItem>\r\n"
    "\t<ResponseItem>\r\n"
    "\t\t<Designator></Designator>\r\n"
    "\t\t<Result></Result>\r\n"
    "\t\t<ResultType></ResultType>\r\n"
    "\t\t<EvaluationTime></EvaluationTime>\r\n"
    "\t\t<Description></Description>\r\n"
    "\t\t<Comment></Comment>\r\n"
    "\t</ResponseItem>\r\n"
    "</KVETallicorResponse>";

TallicorResponse ProgressWithTwoItems() {
  TallicorResponse response(Progress);
  response.progressState = COMPLIANCE_PROGRESS_WORKING;
  response.progressError = -5;
  response.progressPercent = 40;
  // "\265" is the byte 0xB5, no UTF-8, before "12".
  response.Add("CIS&1", "<Pass>", "bool", "\26512", "caf\xC3\xA9", "");
  response.Add(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  return response;
}

void ExpectItem(const TallicorResponseItemView& item, const std::vector<std::string>& texts) {
  EXPECT_EQ(item.designator, texts[0]);
  EXPECT_EQ(item.result, texts[1]);
  EXPECT_EQ(item.resultType, texts[2]);
  EXPECT_EQ(item.evaluationTime, texts[3]);
  EXPECT_EQ(item.description, texts[4]);
  EXPECT_EQ(item.comment, texts[5]);
}

void ExpectProgress(const TallicorResponse& response, int state, int error, int percent) {
  EXPECT_EQ(response.progressState, state);
  EXPECT_EQ(response.progressError, error);
  EXPECT_EQ(response.progressPercent, percent);
}

class TallicorResponseIOTest : public ::testing::Test {
 protected:
  AgentSandbox sandbox_{AgentSandbox::Start::kExchange};

  // Writes a bare root with no version attribute around the given children, then reads it.
  static TallicorResponse ReadChildren(const std::string& children) {
    WriteBytes(kResponseFile, "<?xml version=\"1.0\"?><KVETallicorResponse>" + children +
                                  "</KVETallicorResponse>");
    return TallicorResponseIORead();
  }
};

TEST_F(TallicorResponseIOTest, WritesTheDocumentByteForByte) {
  TallicorResponse close(Close);
  close.progressState = COMPLIANCE_PROGRESS_FINISHED;  // only progress responses carry these
  // A type value with no text is written as an empty ResponseType element.
  const TallicorResponse unknown(static_cast<TallicorType>(3));
  const struct {
    TallicorResponse response;
    std::string expected;
  } cases[] = {
      {ProgressWithTwoItems(), kProgressDocument},
      {close,
       "<?xml version=\"1.0\"?>\r\n<KVETallicorResponse Version=\"1.0\">\r\n"
       "\t<ResponseType>Close</ResponseType>\r\n</KVETallicorResponse>"},
      {unknown,
       "<?xml version=\"1.0\"?>\r\n<KVETallicorResponse Version=\"1.0\">\r\n"
       "\t<ResponseType></ResponseType>\r\n</KVETallicorResponse>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    TallicorResponseIOWrite(c.response);
    EXPECT_EQ(Content(kResponseFile), c.expected);
    // A successful write leaves no temporary file behind.
    EXPECT_FALSE(fs::exists(kResponseTemporaryFile));
  }
}

TEST_F(TallicorResponseIOTest, ReadsBackWhatWasWritten) {
  TallicorResponseIOWrite(ProgressWithTwoItems());
  const TallicorResponse progress = TallicorResponseIORead();
  EXPECT_EQ(progress.type, Progress);
  ExpectProgress(progress, 3, -5, 40);
  ASSERT_EQ(progress.GetComplianceCount(), 2u);
  // "\265" is the byte 0xB5, no UTF-8, before "12".
  ExpectItem(progress[0], {"CIS&1", "<Pass>", "bool", "\26512", "caf\xC3\xA9", ""});
  ExpectItem(progress[1], {"", "", "", "", "", ""});

  // Items travel with every type; the progress fields only with Progress.
  TallicorResponse close(Close);
  close.progressState = COMPLIANCE_PROGRESS_FINISHED;
  close.Add("a", "b", "c", "d", "e", "f");
  close.Add("g", "h", "i", "j", "k", "l");
  TallicorResponseIOWrite(close);
  const TallicorResponse read = TallicorResponseIORead();
  EXPECT_EQ(read.type, Close);
  ExpectProgress(read, 2, 0, 0);
  ASSERT_EQ(read.GetComplianceCount(), 2u);
  ExpectItem(read[0], {"a", "b", "c", "d", "e", "f"});
  ExpectItem(read[1], {"g", "h", "i", "j", "k", "l"});
}

// One text far longer than a read, then more items than the response keeps
// in one block of items, each with texts of its own.
TEST_F(TallicorResponseIOTest, LongDocumentsReadInPieces) {
  TallicorResponse response(Progress);
  // A single 200000-byte text spans many parser reads, and its escaped tail must come back whole.
  const std::string description(200000, 'x');
  response.Add("d", "r", "t", "e", (description + "&<\xB5").c_str(), "c");
  constexpr unsigned int kMany = 5000;
  for (unsigned int i = 1; i <= kMany; ++i) {
    const std::string n = std::to_string(i);
    response.Add(("D" + n).c_str(), "", ("T&" + n).c_str(), n.c_str(), "", ("<" + n).c_str());
  }
  TallicorResponseIOWrite(response);
  const TallicorResponse read = TallicorResponseIORead();
  ASSERT_EQ(read.GetComplianceCount(), kMany + 1);
  EXPECT_EQ(read[0].description, description + "&<\xB5");
  for (unsigned int i = 1; i <= kMany; ++i) {
    const std::string n = std::to_string(i);
    SCOPED_TRACE(n);
    ExpectItem(read[i], {"D" + n, "", "T&" + n, n, "", "<" + n});
  }
}

TallicorResponse ManyItems(unsigned int count) {
  TallicorResponse response(Progress);
  response.progressState = COMPLIANCE_PROGRESS_FINISHED;
  for (unsigned int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    response.Add(("CIS-" + n).c_str(), "Pass", "boolean", n.c_str(), "Firewall & VPN on",
                 "caf\xE9");
  }
  return response;
}

// A document goes out in writes of the sink's buffer, however many pieces
// the writer makes of it (some seventy an item).
TEST_F(TallicorResponseIOTest, WritesTheDocumentInBufferSizedWrites) {
  // Without a per-thread write count this test cannot measure anything.
  if (!ThreadWritesSoFar()) GTEST_SKIP() << "no count of this thread's own writes here";
  const TallicorResponse response = ManyItems(5000);
  const ThreadWrites before = *ThreadWritesSoFar();
  TallicorResponseIOWrite(response);
  const ThreadWrites after = *ThreadWritesSoFar();
  const uint64_t size = fs::file_size(kResponseFile);
  // The document must span more than ten buffers, so one write per buffer can be told apart from
  // one write per piece.
  ASSERT_GT(size, 10u * FileDataSink::kBufferSize);
  // Rounded-up division: a file of 10 × kBufferSize + 1 bytes needs 11 writes, the last one
  // partial.
  EXPECT_EQ(after.calls - before.calls,
            (size + FileDataSink::kBufferSize - 1) / FileDataSink::kBufferSize);
  EXPECT_EQ(after.bytes - before.bytes, size);
}

// A volume that fills up while the answer is written fails the answer: met
// by a buffer's write on the way, or only when the document is finished.
// Either way nothing is moved into place (the last response stays as it
// was) and no temporary document is left behind.
TEST_F(TallicorResponseIOTest, AVolumeThatFillsUpFailsTheWriteBeforeTheMove) {
  // Sets a good response whose exact bytes must survive both failed writes.
  TallicorResponseIOWrite(ProgressWithTwoItems());
  const struct {
    const char* label;
    unsigned int items;
  } cases[] = {{"within one buffer", 20}, {"over many buffers", 5000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const TallicorResponse response = ManyItems(c.items);
    {
      const ScopedFileSizeLimit full(1000);
      EXPECT_THROW(TallicorResponseIOWrite(response), TallicorResponseIOWriteFailure);
    }
    EXPECT_EQ(Content(kResponseFile), kProgressDocument);
    EXPECT_FALSE(Present(kResponseTemporaryFile));
  }
}

TEST_F(TallicorResponseIOTest, ReadsWhatTheChildrenSay) {
  // Only the type is given, so the progress fields keep 2, 0, 0.
  ExpectProgress(ReadChildren("<ResponseType>Progress</ResponseType>"), 2, 0, 0);
  // Numbers are read like atoi: "42abc" gives 42, " -22" gives -22 and an empty text gives 0. The
  // unknown "nonsense" after "Open" leaves the type Open, and children may come in any order.
  const TallicorResponse numbers = ReadChildren(
      "<ResponseProgressPercent>42abc</ResponseProgressPercent>"
      "<ResponseProgressError> -22</ResponseProgressError>"
      "<ResponseProgressState></ResponseProgressState>"
      "<ResponseType>Open</ResponseType><ResponseType>nonsense</ResponseType>");
  EXPECT_EQ(numbers.type, Open);
  ExpectProgress(numbers, 0, -22, 42);
  // Beyond 32 bits a number is held at the nearest end.
  ExpectProgress(ReadChildren("<ResponseType>Close</ResponseType>"
                              "<ResponseProgressState>99999999999</ResponseProgressState>"
                              "<ResponseProgressError>-99999999999</ResponseProgressError>"),
                 2147483647, -2147483648, 0);

  // In the first item the later Designator replaces "x" with "d", and <Other> is ignored. Items
  // before the ResponseType still count, and both an empty tag and an empty pair add an all-empty
  // item.
  const TallicorResponse items = ReadChildren(
      "<ResponseItem><Comment>c</Comment><Designator>x</Designator><Designator>d</Designator>"
      "<Other>o</Other></ResponseItem>"
      "<ResponseType>Progress</ResponseType><ResponseItem/><ResponseItem></ResponseItem>");
  ASSERT_EQ(items.GetComplianceCount(), 3u);
  ExpectItem(items[0], {"d", "", "", "", "", "c"});
  ExpectItem(items[1], {"", "", "", "", "", ""});
  ExpectItem(items[2], {"", "", "", "", "", ""});
}

// Malformed nesting reads as the element tree of the document reads: only
// the text an element holds while innermost counts, an end tag closes the
// innermost element whatever its name, and the last top-level element is the
// document.
TEST_F(TallicorResponseIOTest, ReadsMalformedNestingAsTheTreeHasIt) {
  // Case one traced: "Open" sits in <x> at depth 3, so only "Pro" and "gress" reach the type. In
  // case two, "4<a>9</a>2" gives 42 and "a<b>x</b>c" gives "ac". The inner Result's "in" is too
  // deep to count, <Comment/> replaces "first" with "", and Description under <x> is not a field.
  const struct {
    const char* document;
    TallicorType type;
    int percent;
    std::vector<std::vector<std::string>> items;
  } cases[] = {
      {"<R><ResponseType>Pro<x>Open</x>gress</ResponseType></R>", Progress, 0, {}},
      {"<R><ResponseType>Close</ResponseType>"
       "<ResponseProgressPercent>4<a>9</a>2</ResponseProgressPercent>"
       "<ResponseItem><Designator>a<b>x</b>c</Designator><Result><Result>in</Result></Result>"
       "<Comment>first</Comment><Comment/><x><Description>deep</Description></x>"
       "</ResponseItem></R>",
       Close,
       42,
       {{"ac", "", "", "", "", ""}}},
      {"<R><Other><ResponseType>Open</ResponseType><ResponseItem/></Other>"
       "<ResponseType>Close</ResponseType></R>",
       Close,
       0,
       {}},
      // A zero byte ends an item's text, as the records take C strings.
      {"<R><ResponseType>Open</ResponseType>"
       "<ResponseItem><Designator>a&#x0;b</Designator></ResponseItem></R>",
       Open,
       0,
       {{"a", "", "", "", "", ""}}},
      // Only the last top-level element counts.
      {"<R><ResponseType>Open</ResponseType><ResponseItem/><ResponseProgressPercent>7"
       "</ResponseProgressPercent></R>\r\n<R><ResponseType>Close</ResponseType></R>",
       Close,
       0,
       {}},
      {"<Other/><R><ResponseType>Open</ResponseType></R>", Open, 0, {}},
      // Stray end tags: one before the root is ignored, one inside closes the root.
      {"</x><R><ResponseType>Open</ResponseType></x></R>", Open, 0, {}},
  };
  for (const auto& c : cases) {
    std::string document = c.document;
    // Each pass turns the first "R>" into "KVETallicorResponse>", which no longer holds "R>", so
    // the loop ends. Field tags end in lowercase letters or "e>", so only the short root tag
    // matches.
    for (size_t at; (at = document.find("R>")) != std::string::npos;) {
      document.replace(at, 1, "KVETallicorResponse");
    }
    SCOPED_TRACE(document);
    WriteBytes(kResponseFile, document);
    const TallicorResponse read = TallicorResponseIORead();
    EXPECT_EQ(read.type, c.type);
    // No case sets state or error, so they stay 2 and 0. Percent is read for Close as well.
    ExpectProgress(read, 2, 0, c.percent);
    ASSERT_EQ(read.GetComplianceCount(), c.items.size());
    for (unsigned i = 0; i < read.GetComplianceCount(); ++i) ExpectItem(read[i], c.items[i]);
  }
}

TEST_F(TallicorResponseIOTest, RefusesWhatIsNoResponse) {
  EXPECT_THROW(ReadChildren("<ResponseItem/>"), TallicorResponseTypeFailure);
  EXPECT_THROW(ReadChildren("<ResponseType>progress</ResponseType><ResponseItem/>"),
               TallicorResponseTypeFailure);
  WriteBytes(kResponseFile,
             "<KVETallicorRequest><ResponseType>Open</ResponseType></KVETallicorRequest>");
  EXPECT_THROW(TallicorResponseIORead(), TallicorResponseBadDocumentType);
  WriteBytes(kResponseFile, "no markup at all");
  EXPECT_THROW(TallicorResponseIORead(), TallicorResponseReadFailure);
  // The last top-level element decides, also when it is no response.
  WriteBytes(kResponseFile,
             "<KVETallicorResponse><ResponseType>Open</ResponseType></KVETallicorResponse><x/>");
  EXPECT_THROW(TallicorResponseIORead(), TallicorResponseBadDocumentType);
  // A ResponseType nested under <x> is no child of the root.
  EXPECT_THROW(ReadChildren("<x><ResponseType>Open</ResponseType></x>"),
               TallicorResponseTypeFailure);

  const std::string document = kProgressDocument;
  // Every proper prefix fails as a read failure: short cuts have no root, and any later cut leaves
  // at least the root open, since even the final '>' is cut off.
  for (size_t cut = 0; cut < document.size(); ++cut) {
    SCOPED_TRACE(cut);
    WriteBytes(kResponseFile, document.substr(0, cut));
    EXPECT_THROW(TallicorResponseIORead(), TallicorResponseReadFailure);
  }
}

TEST_F(TallicorResponseIOTest, MissingFileOrDirectory) {
  EXPECT_THROW(TallicorResponseIORead(), FileNotFoundError);
  fs::remove_all(kResponseDirectory);
  // The file is missing in both cases, and writing does not create the missing directory.
  EXPECT_THROW(TallicorResponseIORead(), FileNotFoundError);
  EXPECT_THROW(TallicorResponseIOWrite(TallicorResponse(Open)), TallicorResponseIOWriteFailure);
  // Puts back the directory that this test removed.
  fs::create_directories(kResponseDirectory);
}

TEST_F(TallicorResponseIOTest, Release) {
  TallicorResponseIOWrite(TallicorResponse(Close));
  TallicorResponseIORelease();
  EXPECT_FALSE(fs::exists(kResponseFile));
  // Releasing an already missing file does not throw.
  EXPECT_NO_THROW(TallicorResponseIORelease());
}

}  // namespace
