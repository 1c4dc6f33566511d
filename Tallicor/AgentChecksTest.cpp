/*
 * Checks IsInstalled against version files written into an agent sandbox: version comparison, the
 * 19-byte text limit, a missing key, an unreadable file and a file that is no dictionary. It also
 * checks that IsRunning turns true only for a process with the agent's exact name.
 */
#include "AgentChecks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Platform/DictionaryGlue.h"
#include "Platform/SystemPaths.h"
#include "testing/AgentSandbox.h"
#include "testing/NamedProcess.h"

namespace fs = std::filesystem;

namespace {

// Wraps one raw value element, string or not, as the CFBundleVersion entry of a plist dictionary,
// beside a CFBundleName entry.
std::string VersionPlist(const std::string& value) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<plist version=\"1.0\">\n<dict>\n"
         "\t<key>CFBundleName</key>\n\t<string>KVEAgent</string>\n"
         "\t<key>CFBundleVersion</key>\n\t" +
         value + "\n</dict>\n</plist>\n";
}

class IsInstalledTest : public ::testing::Test {
 protected:
  void WriteVersionFile(const std::string& bytes) { sandbox_.WriteVersionFile(bytes); }

  // One sandbox per test, and each case in a test overwrites the same version file.
  AgentSandbox sandbox_{AgentSandbox::Start::kExchange};
};

TEST_F(IsInstalledTest, ComparesTheVersionWithTheMinimum) {
  // Expected codes follow IsInstalled: 0 when the value names the minimum or later, -9 when it is
  // older, unparsable, too long or not a string.
  const struct {
    const char* value;  // the plist value element
    int expected;
  } cases[] = {
      {"<string>8.2.377.0</string>", 0},
      {"<string>8.2.376.9999</string>", -9},
      {"<string>8.3</string>", 0},
      {"<string>8.2</string>", 0},  // equal on the common prefix
      {"<string>8</string>", 0},
      {"<string>7</string>", -9},
      {"<string>10.0.0.0</string>", 0},
      {"<string>8.2.377.0 </string>", -9},  // invalid text reads as 0.0.0.0
      {"<string>8.2.377.x</string>", -9},
      {"<string></string>", -9},
      {"<string>00000000008.2.377.0</string>", 0},    // 19 bytes: fits the buffer
      {"<string>000000000008.2.377.0</string>", -9},  // 20 bytes: refused though it parses
      {"<integer>9</integer>", -9},                   // not a string
  };
  for (const auto& c : cases) {
    // All cases share one test, so the trace names the one that failed.
    SCOPED_TRACE(c.value);
    WriteVersionFile(VersionPlist(c.value));
    EXPECT_EQ(MacintoshPlatform::IsInstalled(), c.expected);
  }
}

TEST_F(IsInstalledTest, MissingKeyIsAnUnusableVersion) {
  WriteVersionFile(
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleName</key>"
      "<string>KVEAgent</string></dict></plist>");
  EXPECT_EQ(MacintoshPlatform::IsInstalled(), -9);
}

TEST_F(IsInstalledTest, UnreadableVersionFileMeansNotInstalled) {
  // The file is first removed entirely, then replaced by a directory; both must read as not
  // installed.
  fs::remove_all(kAgentVersionFilePath);
  EXPECT_EQ(MacintoshPlatform::IsInstalled(), -1);
  fs::create_directory(kAgentVersionFilePath);  // a directory is no file to read
  EXPECT_EQ(MacintoshPlatform::IsInstalled(), -1);
}

TEST_F(IsInstalledTest, FileThatIsNoDictionaryThrows) {
  for (const char* bytes : {"not a property list",
                            "<?xml version=\"1.0\"?><plist version=\"1.0\"><array>"
                            "<string>8.2.377.0</string></array></plist>"}) {
    SCOPED_TRACE(bytes);
    WriteVersionFile(bytes);
    // The exception escapes IsInstalled and is not turned into a code.
    EXPECT_THROW(MacintoshPlatform::IsInstalled(), DictionaryCreateFromXMLDataFailed);
  }
}

TEST(IsRunningTest, NeedsTheWholeNameExactly) {
  // Skipped when an agent not started here runs, since that agent would make IsRunning true
  // throughout.
  SKIP_IF_AN_AGENT_RUNS();
  {
    // Each NamedProcess lives to the end of the block, so all three are in scope at the last
    // check; only the exact name turns the answer true.
    NamedProcess longer("KVEAgentX");
    EXPECT_FALSE(MacintoshPlatform::IsRunning());
    NamedProcess otherCase("kveagent");
    EXPECT_FALSE(MacintoshPlatform::IsRunning());
    NamedProcess agent(kAgentProcessName);
    EXPECT_TRUE(MacintoshPlatform::IsRunning());
  }
  // With the named processes out of scope, the answer must be false again.
  EXPECT_FALSE(MacintoshPlatform::IsRunning());
}

}  // namespace
