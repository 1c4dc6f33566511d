/*
 * Tests the request document in a sandboxed exchange directory. They cover the exact bytes written
 * for each type, round trips through reading, how children are read, refusal of anything but a
 * complete request, and existence and removal. For request and response alike, they also check
 * that the temporary file is made afresh over any link or file at its name. Finally, a failed move
 * must be retried with growing sleeps before the temporary is removed.
 */
#include "TallicorRequestIO.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TallicorResponseIO.h"
#include "testing/AgentSandbox.h"
#include "testing/FileContents.h"
#include "testing/ScopedCreationMask.h"
#include "testing/SleepRecorder.h"

namespace fs = std::filesystem;

namespace {

// The expected bytes of an Open request: "&", "<" and ">" become entities while quotes stay as
// they are, and each byte from 0x80 becomes a "&#x..;" reference. Lines end in CR LF, and the last
// line has none.
const char kOpenDocument[] =
    "<?xml version=\"1.0\"?>\r\n"
    "<KVETallicorRequest Version=\"1.0\">\r\n"
    "\t<RequestType>Open</RequestType>\r\n"
    "\t<RequestURL>http://site/g?a=1&amp;b=&lt;2&gt;\"'</RequestURL>\r\n"
    "\t<RequestDOC>Doc&#xc3;&#xa9;.xml</RequestDOC>\r\n"
    "\t<RequestFlags>15</RequestFlags>\r\n"
    "</KVETallicorRequest>";

class TallicorRequestIOTest : public ::testing::Test {
 protected:
  // Each test starts from a fresh exchange sandbox.
  AgentSandbox sandbox_{AgentSandbox::Start::kExchange};

  static TallicorRequest ReadBack() {
    // Seeded with values that no document here produces, so a field the read failed to set would
    // show.
    TallicorRequest request = CreateComplianceRequestOpen("unchanged", "unchanged", 99);
    EXPECT_TRUE(TallicorRequestIORead(request));
    return request;
  }

  static void ExpectRequest(const TallicorRequest& request, TallicorType type, const char* url,
                            const char* document, uint32_t flags) {
    EXPECT_EQ(request.type, type);
    EXPECT_EQ(request.url, url);
    EXPECT_EQ(request.document, document);
    EXPECT_EQ(request.flags, flags);
  }
};

TEST_F(TallicorRequestIOTest, WritesTheDocumentByteForByte) {
  // Null texts write empty elements, and the largest 32-bit flags are written in full. Close and
  // Progress write only their type, and a type outside the enum writes the root alone, closed on
  // its own line.
  const struct {
    TallicorRequest request;
    std::string expected;
  } cases[] = {
      {CreateComplianceRequestOpen("http://site/g?a=1&b=<2>\"'", "Doc\xC3\xA9.xml", 15),
       kOpenDocument},
      {CreateComplianceRequestOpen(nullptr, nullptr, 0),
       "<?xml version=\"1.0\"?>\r\n<KVETallicorRequest Version=\"1.0\">\r\n"
       "\t<RequestType>Open</RequestType>\r\n\t<RequestURL></RequestURL>\r\n"
       "\t<RequestDOC></RequestDOC>\r\n\t<RequestFlags>0</RequestFlags>\r\n"
       "</KVETallicorRequest>"},
      {CreateComplianceRequestOpen("u", "d", 4294967295u),
       "<?xml version=\"1.0\"?>\r\n<KVETallicorRequest Version=\"1.0\">\r\n"
       "\t<RequestType>Open</RequestType>\r\n\t<RequestURL>u</RequestURL>\r\n"
       "\t<RequestDOC>d</RequestDOC>\r\n\t<RequestFlags>4294967295</RequestFlags>\r\n"
       "</KVETallicorRequest>"},
      {CreateComplianceRequestClose(),
       "<?xml version=\"1.0\"?>\r\n<KVETallicorRequest Version=\"1.0\">\r\n"
       "\t<RequestType>Close</RequestType>\r\n</KVETallicorRequest>"},
      {CreateComplianceRequestProgress(),
       "<?xml version=\"1.0\"?>\r\n<KVETallicorRequest Version=\"1.0\">\r\n"
       "\t<RequestType>Progress</RequestType>\r\n</KVETallicorRequest>"},
      {TallicorRequest(static_cast<TallicorType>(3), "u", "d", 1),
       "<?xml version=\"1.0\"?>\r\n<KVETallicorRequest Version=\"1.0\"></KVETallicorRequest>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    TallicorRequestIOWrite(c.request);
    EXPECT_EQ(Content(kRequestFile), c.expected);
    // The temporary name must be gone once the document is in place.
    EXPECT_FALSE(fs::exists(kRequestTemporaryFile));
  }
}

TEST_F(TallicorRequestIOTest, ReadsBackWhatWasWritten) {
  const TallicorRequest open = CreateComplianceRequestOpen("a&b<c>\xC3\xA9", nullptr, 9);
  TallicorRequestIOWrite(open);
  // The null document reads back as an empty string, and the escaped URL reads back byte for byte.
  ExpectRequest(ReadBack(), Open, "a&b<c>\xC3\xA9", "", 9);
  TallicorRequestIOWrite(CreateComplianceRequestClose());  // replaces the open request
  ExpectRequest(ReadBack(), Close, "", "", 0);
}

TEST_F(TallicorRequestIOTest, ReadsWhatTheChildrenSay) {
  // "open" in lower case is no type, so the request stays Progress and its URL is dropped. A later
  // unknown type keeps the earlier Open, and the later URL wins. A minus sign negates in 32 bits:
  // -2 gives 4294967294, and -4294967295 gives 4294967296 - 4294967295 = 1.
  const struct {
    const char* children;
    TallicorType type;
    const char* url;
    const char* document;
    uint32_t flags;
  } cases[] = {
      {"", Progress, "", "", 0},
      {"<RequestType>open</RequestType><RequestURL>u</RequestURL>", Progress, "", "", 0},
      {"<RequestType>Open</RequestType><RequestType>Bogus</RequestType>", Open, "", "", 0},
      {"<RequestURL>u</RequestURL><RequestType>Open</RequestType><RequestURL>v</RequestURL>"
       "<Other>x</Other><RequestDOC>d</RequestDOC>",
       Open, "v", "d", 0},
      // Fields of other types are dropped: the request is built anew.
      {"<RequestType>Close</RequestType><RequestURL>u</RequestURL><RequestFlags>3</RequestFlags>",
       Close, "", "", 0},
      {"<RequestType>Open</RequestType><RequestFlags> +12xyz</RequestFlags>", Open, "", "", 12},
      {"<RequestType>Open</RequestType><RequestFlags>x</RequestFlags>", Open, "", "", 0},
      {"<RequestType>Open</RequestType><RequestFlags>4294967295</RequestFlags>", Open, "", "",
       4294967295u},
      // Beyond 32 bits: held at the largest value rather than cut.
      {"<RequestType>Open</RequestType><RequestFlags>4294967297</RequestFlags>", Open, "", "",
       4294967295u},
      // A minus sign negates in 32 bits; a magnitude beyond them is out of range.
      {"<RequestType>Open</RequestType><RequestFlags>-2</RequestFlags>", Open, "", "", 4294967294u},
      {"<RequestType>Open</RequestType><RequestFlags>-4294967295</RequestFlags>", Open, "", "", 1},
      {"<RequestType>Open</RequestType><RequestFlags> -0</RequestFlags>", Open, "", "", 0},
      {"<RequestType>Open</RequestType><RequestFlags>-4294967296</RequestFlags>", Open, "", "",
       4294967295u},
      {"<RequestType>Open</RequestType><RequestFlags>-18446744073709551615</RequestFlags>", Open,
       "", "", 4294967295u},
      {"<RequestType>Open</RequestType><RequestFlags>99999999999999999999</RequestFlags>", Open, "",
       "", 4294967295u},
      {"<RequestType>Open</RequestType><RequestFlags>-x</RequestFlags>", Open, "", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.children);
    // Each case is wrapped in a root with Version "2" and no XML declaration; neither keeps it
    // from being read.
    WriteBytes(kRequestFile, std::string("<KVETallicorRequest Version=\"2\">") + c.children +
                                 "</KVETallicorRequest>");
    ExpectRequest(ReadBack(), c.type, c.url, c.document, c.flags);
  }
}

TEST_F(TallicorRequestIOTest, RefusesWhatIsNoCompleteRequest) {
  const std::string document = kOpenDocument;
  std::vector<std::string> refused = {
      "<KVETallicorResponse><RequestType>Open</RequestType></KVETallicorResponse>",
      "<kvetallicorrequest></kvetallicorrequest>",
      "just text",
  };
  // Every proper prefix of a valid document, from the empty file up to one byte short, must be
  // refused as cut off.
  for (size_t cut = 0; cut < document.size(); ++cut) refused.push_back(document.substr(0, cut));
  for (const std::string& bytes : refused) {
    SCOPED_TRACE(bytes);
    WriteBytes(kRequestFile, bytes);
    TallicorRequest request = CreateComplianceRequestOpen("kept", "kept", 7);
    EXPECT_FALSE(TallicorRequestIORead(request));
    // A refused read leaves the request exactly as seeded.
    ExpectRequest(request, Open, "kept", "kept", 7);
  }
  fs::remove(kRequestFile);
  TallicorRequest request = CreateComplianceRequestClose();
  // A missing file gives false too.
  EXPECT_FALSE(TallicorRequestIORead(request));
}

TEST_F(TallicorRequestIOTest, ExistsAndRelease) {
  EXPECT_FALSE(TallicorRequestExists());
  TallicorRequestIOWrite(CreateComplianceRequestProgress());
  EXPECT_TRUE(TallicorRequestExists());
  TallicorRequestIORelease();
  EXPECT_FALSE(TallicorRequestExists());
  // Removing a request that is already gone is no error.
  EXPECT_NO_THROW(TallicorRequestIORelease());
}

// Whatever stands at a temporary name (a link, a hard link to someone else's
// file, a file) is removed and the document made afresh, with its own mode
// whatever the creation mask: nothing is written through an inode that was
// there before.
TEST_F(TallicorRequestIOTest, TemporaryDocumentsAreMadeAfreshNeverWrittenThrough) {
  const struct {
    const char* writer;
    std::string temporary;
    std::string target;
    std::function<void()> write;
  } writers[] = {
      {"request", kRequestTemporaryFile, kRequestFile,
       [] { TallicorRequestIOWrite(CreateComplianceRequestClose()); }},
      {"response", kResponseTemporaryFile, kResponseFile,
       [] { TallicorResponseIOWrite(TallicorResponse(Close)); }},
  };
  const struct {
    const char* what;
    std::function<int(const char* victim, const char* name)> plant;
  } obstacles[] = {
      {"symbolic link", [](const char* victim, const char* name) { return symlink(victim, name); }},
      {"hard link", [](const char* victim, const char* name) { return link(victim, name); }},
      {"file", [](const char*, const char* name) { return WriteBytes(name, "stale"), 0; }},
  };
  // With no creation mask in effect, the mode checked below cannot come from the mask; it must be
  // the one the writer sets.
  const ScopedCreationMask open(0);
  // On the sandbox's volume, so that a hard link can be made.
  const std::string victim = std::string(kSystemRootPrefix) + "/victim";
  for (const auto& writer : writers) {
    for (const auto& obstacle : obstacles) {
      SCOPED_TRACE(std::string(writer.writer) + ", " + obstacle.what);
      sandbox_.ResetExchange();
      WriteBytes(victim, "precious");
      // The obstacle stands at the temporary name before writing; the links point at the victim or
      // share its inode.
      ASSERT_EQ(obstacle.plant(victim.c_str(), writer.temporary.c_str()), 0);
      EXPECT_NO_THROW(writer.write());
      EXPECT_EQ(Content(victim), "precious");
      // A count of 1 shows that no name made through the hard link remains, at the temporary name
      // or at the target.
      EXPECT_EQ(fs::hard_link_count(victim), 1u);
      EXPECT_NE(Content(writer.target).find(">Close<"), std::string::npos);
      EXPECT_EQ(fs::status(writer.target).permissions(), fs::perms(0644));
      // symlink_status is used so that a dangling link left at the temporary name would still
      // count as existing.
      EXPECT_FALSE(fs::exists(fs::symlink_status(writer.temporary)));
    }
  }
  fs::remove(victim);
}

TEST_F(TallicorRequestIOTest, FailedMoveIsTriedAgainThenTheTemporaryDocumentRemoved) {
  // A directory with content where the request belongs cannot be replaced.
  fs::create_directories(kRequestFile + "/inside");
  const SleepRecorder sleeps;
  EXPECT_THROW(TallicorRequestIOWrite(CreateComplianceRequestClose()),
               TallicorRequestIOWriteFailure);
  // Two moves, each with the file layer's nine tries.
  const std::vector<unsigned int> retries = {25, 50, 100, 200, 400, 800, 1600, 3200};
  // Nine tries leave eight waits between them, each double the one before, from 25 to 3200; the
  // sequence is expected twice in a row.
  std::vector<unsigned int> twoMoves = retries;
  twoMoves.insert(twoMoves.end(), retries.begin(), retries.end());
  EXPECT_EQ(sleeps.Sleeps(), twoMoves);
  // The directory in the way is left as it was, and the temporary document is gone after the last
  // failed try.
  EXPECT_TRUE(fs::is_directory(kRequestFile + "/inside"));
  EXPECT_FALSE(fs::exists(kRequestTemporaryFile));
}

}  // namespace
