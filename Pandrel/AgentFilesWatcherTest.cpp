#include "AgentFilesWatcher.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "testing/TemporaryDirectory.h"

namespace fs = std::filesystem;

namespace {

// Long enough for a busy machine; a change is told within a fraction of it.
constexpr int kTellMilliseconds = 5000;

void Write(const fs::path& path, const std::string& content) { std::ofstream(path) << content; }

// One change after another, each told once it has settled, the watcher
// finding its way to the file as the folders above it are made.
TEST(AgentFilesWatcherTest, TellsOfFilesMadeChangedReplacedAndRemoved) {
  const TemporaryDirectory scratch;
  const fs::path folder = fs::path(scratch.Path()) / "Library" / "Contents";
  const fs::path file = folder / "version.plist";
  AgentFilesWatcher watcher({QString::fromStdString(file.string())}, nullptr);
  QSignalSpy told(&watcher, &AgentFilesWatcher::Changed);

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"the folders made", [&] { fs::create_directories(folder); }},
      {"the file made", [&] { Write(file, "1"); }},
      {"the file changed in place", [&] { Write(file, "2"); }},
      {"the file replaced",
       [&] {
         Write(folder / "version.tmp", "3");
         fs::rename(folder / "version.tmp", file);
       }},
      {"the replaced file changed in place", [&] { Write(file, "4"); }},
      {"the file removed", [&] { fs::remove(file); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    told.clear();
    step.change();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, kTellMilliseconds));
    QTest::qWait(300);  // a burst is told once
    EXPECT_EQ(told.size(), 1);
  }
}

}  // namespace
