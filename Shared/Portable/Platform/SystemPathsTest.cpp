// Tests see the fixed places below the sandbox root, never the real ones:
// every test executable links the sandbox's definitions.
#include "Platform/SystemPaths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SystemPathsTest, EveryPathLiesBelowTheSandboxRoot) {
  const std::string root = kSystemRootPrefix;
  ASSERT_GT(root.size(), 1u) << "tests must never see the real places";
  EXPECT_EQ(root[0], '/');
  for (const char* path :
       {kAgentRequestDirectoryPath, kAgentResponseDirectoryPath, kAgentBundlePath, kAgentBinaryPath,
        kAgentVersionFilePath, kAgentPidFilePath, kClientUIDirectoryPath,
        kAgentSupportDirectoryPath, kAgentConfigFilePath, kAgentDataDirectoryPath}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(std::string(path).rfind(root + "/", 0), 0u);
  }
}

}  // namespace
