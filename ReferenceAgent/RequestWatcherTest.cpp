#include "RequestWatcher.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <filesystem>

#include "testing/TemporaryDirectory.h"

namespace fs = std::filesystem;

namespace {

// Whether a notification arrives within a generous time.
bool Notified(const RequestWatcher& watcher) {
  pollfd waiting = {watcher.Descriptor(), POLLIN, 0};
  return poll(&waiting, 1, 5000) == 1;
}

bool Quiet(const RequestWatcher& watcher) {
  pollfd waiting = {watcher.Descriptor(), POLLIN, 0};
  return poll(&waiting, 1, 0) == 0;
}

void Arrive(const std::string& directory) {
  const TemporaryDirectory source;
  const std::string written = source.WriteFile("requestTemp.xml", "<x/>");
  fs::copy_file(written, directory + "/requestTemp.xml");
  fs::rename(directory + "/requestTemp.xml", directory + "/request.xml");
}

TEST(RequestWatcherTest, WakesForARequestAndForTheDirectoryGoingAndWatchesItsSuccessor) {
  const TemporaryDirectory root;
  const std::string directory = root / "Velmar/KVE Agent/RequestDir";
  RequestWatcher watcher(directory);
  ASSERT_TRUE(fs::is_directory(directory));
  EXPECT_TRUE(Quiet(watcher));

  Arrive(directory);
  EXPECT_TRUE(Notified(watcher));
  watcher.Drain();
  EXPECT_TRUE(Quiet(watcher));

  fs::remove_all(directory);
  EXPECT_TRUE(Notified(watcher));
  watcher.Drain();
  watcher.Refresh();
  ASSERT_TRUE(fs::is_directory(directory)) << "made again";
  Arrive(directory);
  EXPECT_TRUE(Notified(watcher)) << "the new directory is watched";
  watcher.Drain();

  fs::rename(directory, root / "moved away");
  EXPECT_TRUE(Notified(watcher));
  watcher.Drain();
  watcher.Refresh();
  watcher.Drain();  // ending the old watch is told too
  Arrive(root / "moved away");
  EXPECT_TRUE(Quiet(watcher)) << "the old one is no longer watched";
  Arrive(directory);
  EXPECT_TRUE(Notified(watcher));
}

// Another process may make the directory again before the agent looks; the
// new one often gets the old one's inode number, which must not pass for the
// old, no longer watched directory.
TEST(RequestWatcherTest, WatchesADirectoryMadeAgainByAnotherProcess) {
  const TemporaryDirectory root;
  const std::string directory = root / "RequestDir";
  RequestWatcher watcher(directory);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    fs::remove(directory);
    fs::create_directory(directory);
    ASSERT_TRUE(Notified(watcher));
    watcher.Drain();
    watcher.Refresh();
    Arrive(directory);
    EXPECT_TRUE(Notified(watcher)) << "the directory made again is watched";
    watcher.Drain();
    fs::remove(directory + "/request.xml");
  }
}

}  // namespace
