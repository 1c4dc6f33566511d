// Command lines the tool refuses: it prints the usage text and ends with 255
// before it looks at the agent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testing/ProgramRun.h"
#include "testing/TemporaryDirectory.h"

namespace {

// Standard output is compared with this byte for byte, so any change to the tool's usage text must
// be made here as well.
const char kUsage[] =
    "Usage: \n"
    "       Tallicor -d\n"
    "       Tallicor -c <url> <doc> [<numeric flags>]\n"
    "  where:\n"
    "    <url> is a site gather url the KVEClient is subscribed.\n"
    "    <doc> is the name of the compliance document to process.\n"
    "  sample:\n"
    "    Tallicor -c http://kve.example.com:52311/cgi-bin/gather.cgi?id=1 ComplianceDoc.xml\n"
    "  note:\n"
    "    in this example <doc> would be in the __KVEData\\actionsite\\__Compliance folder.\n"
    "    flags = a number from 0 to 15 (the sum of the following values).\n"
    "          = 1 - COMPLIANCE_FLAG_GATHER         - gather all sites.\n"
    "          = 2 - COMPLIANCE_FLAG_EVALUATE_ALL   - evaluate all tessels.\n"
    "          = 4 - COMPLIANCE_FLAG_IDLE_CPU_USAGE - use IDLE cpu resource level.\n"
    "          = 8 - COMPLIANCE_FLAG_ACTIONHINT     - treat <doc> arg as action id hint.\n";

TEST(CommandLineTest, MalformedCommandLinesPrintTheUsageText) {
  // Each case breaks the command line in one way: words missing or extra, a switch unknown or in
  // the wrong case, or flags outside 0 to 15, including values that land inside that range only if
  // narrowed to a 32-bit int.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"-d", "extra"},
      {"-D"},
      {"d"},
      {"-c"},
      {"-c", "http://site"},
      {"-c", "http://site", "Doc.xml", "1", "extra"},
      {"-x", "http://site", "Doc.xml"},
      {"-c", "http://site", "Doc.xml", "16"},
      {"-c", "http://site", "Doc.xml", "-1"},
      {"-c", "http://site", "Doc.xml", "4294967296"},  // wraps to 0 as an int
      {"-c", "http://site", "Doc.xml", "4294967311"},  // wraps to 15 as an int
      {"-c", "http://site", "Doc.xml", "99999999999999999999999"},
      {"-c", "http://site", "Doc.xml", " -4294967295"},
  };
  for (const auto& arguments : cases) {
    // The tool's own path goes first as argv[0], so each case lists only the arguments.
    std::vector<std::string> words = {TALLICOR_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::string line;
    // Brackets make empty words and leading spaces visible in the trace; the case with no
    // arguments traces as an empty line.
    for (const std::string& word : arguments) line += "[" + word + "]";
    SCOPED_TRACE(line);
    const ProgramOutput run = RunProgram(words);
    EXPECT_EQ(run.out, kUsage);
    // The usage is the only output: nothing may reach standard error.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, 255);
  }
}

// The tool runs through a link with another name, yet the expected text keeps the fixed name, so
// the usage must not be built from argv[0].
TEST(CommandLineTest, UsageNamesTheToolWhateverItWasStartedAs) {
  const TemporaryDirectory directory;
  const std::string renamed = directory / "compliance-check";
  ASSERT_EQ(symlink(TALLICOR_PATH, renamed.c_str()), 0);
  // -h is not an accepted switch either, so it ends in the usage too.
  const ProgramOutput run = RunProgram({renamed, "-h"});
  EXPECT_EQ(run.out, kUsage);
  EXPECT_EQ(run.exitStatus, 255);
}

}  // namespace
