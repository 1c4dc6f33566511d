/*
 * Tests the configuration parser's accepted layout, the wording and line numbers of its refusals,
 * and how ReadAgentConfig treats missing, non-regular and malformed files.
 */
#include "AgentConfig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/TemporaryDirectory.h"

namespace {

using ::testing::HasSubstr;

TEST(AgentConfigTest, ReadsSitesAndPauseAmongCommentsAndBlankLines) {
  // Mixes CRLF and LF endings, leading tabs, doubled blanks and a last line without a line break.
  // The URL's '&' and '<>' must come through unchanged.
  const AgentConfig config = ParseAgentConfig(
      "# subscriptions\r\n"
      "\n"
      "site actionsite http://kve.example.com:52311/cgi-bin/gather.cgi?id=1&x=<2>\r\n"
      "  \tsite\tcustom-2  https://other/gather  \n"
      "item-pause-ms 250");
  ASSERT_EQ(config.sites.size(), 2u);
  EXPECT_EQ(config.sites[0].name, "actionsite");
  EXPECT_EQ(config.sites[0].gatherURL,
            "http://kve.example.com:52311/cgi-bin/gather.cgi?id=1&x=<2>");
  EXPECT_EQ(config.sites[1].name, "custom-2");
  EXPECT_EQ(config.itemPauseMilliseconds, 250u);

  EXPECT_EQ(config.FindSite("https://other/gather"), &config.sites[1]);
  // A trailing slash is enough to miss, because gather URLs are compared as plain strings.
  EXPECT_EQ(config.FindSite("https://other/gather/"), nullptr) << "URLs compare byte for byte";
  EXPECT_EQ(config.FindSite(""), nullptr);
}

TEST(AgentConfigTest, RefusesWhatItCannotUseNamingTheLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"site a", "line 1: \"site\" takes a name and a gather URL"},
      {"site a http://x extra", "line 1: \"site\" takes a name and a gather URL"},
      {"\nsite ../up http://x", "line 2: \"../up\" cannot be a site name"},
      {"site .. http://x", "\"..\" cannot be a site name"},
      {"site a/b http://x", "\"a/b\" cannot be a site name"},
      {"site a http://x\nsite a http://y", "line 2: the site a appears twice"},
      {"site a http://x\nsite b http://x", "line 2: the gather URL http://x appears twice"},
      {"item-pause-ms", "line 1: \"item-pause-ms\" takes a number from 0 to 60000"},
      {"item-pause-ms -1", "takes a number from 0 to 60000"},
      {"item-pause-ms 60001", "takes a number from 0 to 60000"},
      {"item-pause-ms 99999999999999999999", "takes a number from 0 to 60000"},
      {"item-pause-ms 1x", "takes a number from 0 to 60000"},
      {"Site a http://x", "line 1: unknown setting \"Site\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseAgentConfig(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const AgentConfigError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.message));
    }
  }
}

TEST(AgentConfigTest, AMissingFileSubscribesToNothingAndAnUnreadableOneIsRefused) {
  const TemporaryDirectory directory;
  EXPECT_TRUE(ReadAgentConfig(directory / "missing.conf").sites.empty());

  try {
    // stat succeeds on a directory, so it is not taken as missing. ReadRegularFile's refusal then
    // passes through without the path in front.
    ReadAgentConfig(directory.Path());
    ADD_FAILURE() << "a directory was read as the configuration";
  } catch (const AgentConfigError& error) {
    EXPECT_THAT(error.what(), HasSubstr("not a regular file"));
  }

  const std::string path = directory.WriteFile("bad.conf", "site a http://x\nsites b http://y\n");
  try {
    ReadAgentConfig(path);
    ADD_FAILURE() << "accepted";
  } catch (const AgentConfigError& error) {
    EXPECT_THAT(error.what(), HasSubstr(path + ", line 2: unknown setting \"sites\""));
  }
}

}  // namespace
