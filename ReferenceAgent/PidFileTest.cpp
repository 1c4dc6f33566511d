/*
 * Tests PidFile: creation inside missing folders, an empty file until Publish, removal when the
 * object goes, refusal of a second holder, takeover of a stale file and refusal of a link.
 */
#include "PidFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/TemporaryDirectory.h"

namespace {

using ::testing::HasSubstr;

std::string Content(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

// The number appears only when the agent says it is ready.
TEST(PidFileTest, HoldsThisProcessOncePublishedUntilItGoes) {
  const TemporaryDirectory directory;
  // In folders that do not exist yet.
  const std::string path = directory / "run/agent/KVEAgent.pid";
  {
    const PidFile file(path);
    EXPECT_EQ(Content(path), "");
    file.Publish();
    EXPECT_EQ(Content(path), std::to_string(getpid()) + "\n");
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(PidFileTest, ASecondAgentIsRefusedNamingTheFirst) {
  const TemporaryDirectory directory;
  const std::string path = directory / "KVEAgent.pid";
  const PidFile first(path);
  first.Publish();
  try {
    // Even within one process this second open is refused, because flock locks belong to each open
    // file description.
    const PidFile second(path);
    ADD_FAILURE() << "taken twice";
  } catch (const PidFileError& error) {
    EXPECT_THAT(error.what(),
                HasSubstr("an agent runs already (process " + std::to_string(getpid()) + ")"));
  }
  // The refused constructor throws before it empties the file, so the first holder's number
  // survives.
  EXPECT_EQ(Content(path), std::to_string(getpid()) + "\n") << "the refused one left it alone";
}

TEST(PidFileTest, AFileLeftByAnAgentThatDiedIsTakenOver) {
  const TemporaryDirectory directory;
  const std::string path =
      directory.WriteFile("KVEAgent.pid", "99999999999\nstale text longer than ours\n");
  const PidFile file(path);
  EXPECT_EQ(Content(path), "") << "a dead agent's number names no agent that is ready";
  file.Publish();
  EXPECT_EQ(Content(path), std::to_string(getpid()) + "\n");
}

TEST(PidFileTest, ALinkInItsPlaceIsNotFollowed) {
  const TemporaryDirectory directory;
  const std::string target = directory.WriteFile("target", "keep");
  const std::string path = directory / "KVEAgent.pid";
  std::filesystem::create_symlink(target, path);
  // O_NOFOLLOW makes the open fail on the link, and that failure surfaces as PidFileError.
  EXPECT_THROW(PidFile{path}, PidFileError);
  EXPECT_EQ(Content(target), "keep");
}

}  // namespace
