// The sample subscription the demo installs stays usable.
#include <gtest/gtest.h>

#include "AgentConfig.h"
#include "ComplianceDocument.h"
#include "FileReading.h"

namespace {

TEST(SampleTest, TheSampleSiteHoldsADozenChecks) {
  const AgentConfig config = ReadAgentConfig(SAMPLE_DIRECTORY "/KVEAgent.conf");
  ASSERT_EQ(config.sites.size(), 1u);
  EXPECT_EQ(config.sites[0].name, "actionsite");
  // The URL the tool's usage text shows as its sample.
  EXPECT_EQ(config.sites[0].gatherURL, "http://kve.example.com:52311/cgi-bin/gather.cgi?id=1");
  const ComplianceDocument document =
      ParseComplianceDocument(ReadRegularFile(SAMPLE_DIRECTORY "/ComplianceDoc.xml", 1 << 20));
  EXPECT_EQ(document.items.size(), 12u);
}

}  // namespace
