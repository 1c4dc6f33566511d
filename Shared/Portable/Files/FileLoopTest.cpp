/*
 * Tests directory listings and single-entry records against real files in temporary directories.
 * The Listing fixture fills one directory, and each listing test reads it through FileLoop, either
 * by pattern or by file type. Names are sorted before comparing because listing order varies. The
 * FileItem tests cover the record of one location, its times, the retried setting of a
 * modification time (with sleeps captured by SleepRecorder and reports by RecordingRetryLog), and
 * the checksum of a file's content.
 */
#include "Files/FileLoop.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Files/FileErrors.h"
#include "Streams/ChecksumReceiver.h"
#include "testing/FileContents.h"
#include "testing/RecordingRetryLog.h"
#include "testing/SleepRecorder.h"
#include "testing/TemporaryDirectory.h"

namespace {

FileLocation At(const std::string& path) { return MakeFileLocation(path.c_str()); }

std::string NameOf(const FileItem& item) {
  // Converts the location's name to UTF-8 so that names compare as plain std::string values.
  const AutoUString<UTF8> name = item.Location().Name().MakeUTF8String();
  return std::string(reinterpret_cast<const char*>(name.Start()), name.Length());
}

// The names a loop yields, sorted: the system's order is no promise.
std::vector<std::string> Names(FileLoop& loop) {
  std::vector<std::string> names;
  // Each step reads the current entry through operator*, which copies it into the loop's own item
  // before the name is taken from it.
  for (; !loop.Finished(); ++loop) names.push_back(NameOf(*loop));
  std::sort(names.begin(), names.end());
  return names;
}

// a.log, b.txt, A.TXT, .hidden.log, and the directory sub.log.
class Listing : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.log", "b.txt", "A.TXT", ".hidden.log"}) {
      directory_.WriteFile(name, name);
    }
    // A directory named sub.log shows that the patterns list directories as well as files.
    ASSERT_EQ(mkdir((directory_ / "sub.log").c_str(), 0755), 0);
  }

  FileLocation Directory() const { return At(directory_.Path()); }

  TemporaryDirectory directory_;
};

using Names_ = std::vector<std::string>;

TEST_F(Listing, KeepsTheNamesThatMatch) {
  // A null pattern and "*" both keep every entry, including the hidden file and the directory.
  // "?.*" needs exactly one unit before a dot, so .hidden.log and sub.log fail. "*.LOG" keeps
  // nothing because case matters.
  const struct {
    const char* pattern;
    Names_ names;
  } cases[] = {
      {nullptr, {".hidden.log", "A.TXT", "a.log", "b.txt", "sub.log"}},
      {"*", {".hidden.log", "A.TXT", "a.log", "b.txt", "sub.log"}},
      {"*.log", {".hidden.log", "a.log", "sub.log"}},
      {"?.*", {"A.TXT", "a.log", "b.txt"}},
      {"*.LOG", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern == nullptr ? "null" : c.pattern);
    FileLoop loop(Directory(), c.pattern);
    EXPECT_EQ(Names(loop), c.names);
    FileLoop wildcard;
    // WildcardStart forwards to Start with the default flag, so it must yield the same names.
    wildcard.WildcardStart(Directory(), c.pattern);
    EXPECT_EQ(Names(wildcard), c.names);
  }
  // By type: the type's extension, with its case.
  FileLoop text(Directory(), AdviceFileTypes::Text());
  EXPECT_EQ(Names(text), Names_{"b.txt"});
  FileLoop log(Directory(), AdviceFileTypes::Log());
  EXPECT_EQ(Names(log), (Names_{".hidden.log", "a.log", "sub.log"}));
  FileLoop site(Directory(), AdviceFileTypes::Site());  // the empty extension: everything
  EXPECT_EQ(Names(site).size(), 5u);
  // ExtensionOfType gives null for this type, so Start lists an empty location and the loop is
  // finished before any ++.
  FileLoop miscellany(Directory(), AdviceFileTypes::Miscellany());  // no extension of its own
  EXPECT_TRUE(miscellany.Finished());
}

TEST_F(Listing, RestartForgetsThePattern) {
  FileLoop loop(Directory(), "*.txt");
  EXPECT_EQ(Names(loop), Names_{"b.txt"});
  // Restarting with a null pattern lists all five entries, so the earlier "*.txt" is not kept.
  // Restarting on another directory lists only that directory.
  loop.Start(Directory(), nullptr);
  EXPECT_EQ(Names(loop).size(), 5u);
  TemporaryDirectory other;
  other.WriteFile("only", "");
  loop.Start(At(other.Path()), nullptr);
  EXPECT_EQ(Names(loop), Names_{"only"});
}

TEST_F(Listing, ItemsOfTheCurrentEntry) {
  // An exact name used as the pattern keeps at most that one entry.
  FileLoop loop(Directory(), "sub.log");
  ASSERT_FALSE(loop.Finished());
  EXPECT_TRUE(loop->IsDirectory());
  EXPECT_EQ(loop->Location().POSIXPath(), directory_ / "sub.log");
  // The loop's copied item and a record made directly from the path compare equal.
  EXPECT_TRUE(*loop == FileItem(At(directory_ / "sub.log")));
  ++loop;
  EXPECT_TRUE(loop.Finished());
  ++loop;  // nothing more happens
  EXPECT_TRUE(loop.Finished());
}

// The entries are those of the start; each is read when the loop gets to it.
TEST_F(Listing, EntriesGoneMeanwhileAreSkipped) {
  FileLoop loop(Directory(), nullptr);
  ASSERT_FALSE(loop.Finished());
  // The first entry is read before anything changes. Which name it is depends on listing order, so
  // the expected rest depends on it.
  const std::string first = NameOf(*loop);
  for (const char* name : {"a.log", "b.txt", "A.TXT", ".hidden.log"}) {
    if (name != first) {
      // Every regular file other than the first is removed, which leaves sub.log as the only entry
      // not yet reached.
      ASSERT_EQ(unlink((directory_ / name).c_str()), 0);
    }
  }
  // A file made after the start is not among the listed entries, so it is never yielded.
  directory_.WriteFile("new.txt", "");
  Names_ rest;
  for (++loop; !loop.Finished(); ++loop) rest.push_back(NameOf(*loop));
  // If the first entry was sub.log, nothing remains, since every other entry is gone.
  EXPECT_EQ(rest, first == "sub.log" ? Names_{} : Names_{"sub.log"});
}

TEST(FileLoopTest, DirectoriesThatCannotBeListed) {
  TemporaryDirectory directory;
  // A missing directory and an empty one both give a finished loop without throwing.
  FileLoop missing(At(directory / "missing"), nullptr);
  EXPECT_TRUE(missing.Finished());
  FileLoop empty(At(directory.Path()), nullptr);
  EXPECT_TRUE(empty.Finished());
  directory.WriteFile("file", "x");
  FileLoop loop;
  EXPECT_TRUE(loop.Finished());
  // A regular file is not a directory: Start throws FSIteratorCreateError and the loop stays
  // finished.
  EXPECT_THROW(loop.Start(At(directory / "file"), nullptr), FSIteratorCreateError);
  EXPECT_TRUE(loop.Finished());
  // The empty location is refused first, also by the type constructor, because its Start checks
  // the location before looking up the extension.
  EXPECT_THROW(FileLoop(FileLocation(), nullptr), EmptyFileLocationError);
  EXPECT_THROW(FileLoop(FileLocation(), AdviceFileTypes::Text()), EmptyFileLocationError);
}

TEST(FileItemTest, RecordOfOneLocation) {
  TemporaryDirectory directory;
  const std::string file = directory.WriteFile("file", "x");
  // A relative link named link, next to the file and leading to it.
  ASSERT_EQ(symlink("file", (directory / "link").c_str()), 0);
  const FileItem item(At(file));
  EXPECT_FALSE(item.IsDirectory());
  EXPECT_TRUE(FileItem(At(directory.Path())).IsDirectory());
  // A link's record is that of what it leads to: the same object.
  EXPECT_TRUE(item == FileItem(At(directory / "link")));
  EXPECT_FALSE(item == FileItem(At(directory.Path())));
  // Items of nothing compare by location.
  EXPECT_TRUE(FileItem() == FileItem());
  EXPECT_FALSE(FileItem() == item);

  try {
    FileItem missing(At(directory / "missing"));
    ADD_FAILURE() << "no error";
  } catch (const FileItemError& e) {
    // The error carries the path that failed as its first path.
    EXPECT_EQ(e.FirstPath(), directory / "missing");
  }
  FileItem kept(At(file));
  EXPECT_THROW(kept.Get(At(directory / "missing")), FileItemError);
  EXPECT_EQ(kept.Location().POSIXPath(), file);  // a failed Get leaves the item
  // Reading from a default-constructed item throws FileItemError.
  EXPECT_THROW(FileItem().IsDirectory(), FileItemError);
  const FileLocation empty;
  // Braces make this an object built from the empty location; with parentheses the statement would
  // declare a variable named empty.
  EXPECT_THROW(FileItem{empty}, EmptyFileLocationError);
}

TEST(FileItemTest, Times) {
  TemporaryDirectory directory;
  const std::string file = directory.WriteFile("file", "x");
  // Instants are in microseconds: one with a fraction, the epoch, one 1.5 s before it, and one
  // beyond the 32-bit range of seconds.
  const Instant instants[] = {Instant(1700000000123456), Instant(0), Instant(-1500000),
                              Instant(2524608000000001)};  // 2050, beyond 32-bit seconds
  for (const Instant instant : instants) {
    SCOPED_TRACE(instant.Microseconds());
    const FileItem item(At(file));
    item.SetModificationTime(instant);
    // Each value must come back exactly, and setting the modification time must leave the access
    // time as it was.
    EXPECT_EQ(FileItem(At(file)).ModificationTime(), instant);
    EXPECT_EQ(FileItem(At(file)).AccessTime(), item.AccessTime());
    item.SetAccessTime(instant);
    EXPECT_EQ(FileItem(At(file)).AccessTime(), instant);
  }
  const FileItem gone(At(file));
  ASSERT_EQ(unlink(file.c_str()), 0);
  try {
    // Setting a time on a deleted file throws with that file's path.
    gone.SetModificationTime(Instant(0));
    ADD_FAILURE() << "no error";
  } catch (const FileItemError& e) {
    EXPECT_EQ(e.FirstPath(), file);
  }
  EXPECT_THROW(gone.SetAccessTime(Instant(0)), FileItemError);
  EXPECT_THROW(FileItem().SetModificationTime(Instant(0)), FileItemError);
}

TEST(FileItemTest, ModificationTimeRetrySchedule) {
  TemporaryDirectory directory;
  const std::string file = directory.WriteFile("file", "x");
  const FileItem item(At(file));
  // The file is removed after the item is made, so every attempt fails.
  ASSERT_EQ(unlink(file.c_str()), 0);
  {
    SleepRecorder sleeps;
    RecordingRetryLog log;
    EXPECT_THROW(item.SetModificationTimeWithRetry(Instant(0), log), FileItemError);
    // Eight attempts mean seven waits, doubling from 16 ms: 16+32+…+1024 = 2032 ms. No wait
    // follows the last failure.
    EXPECT_EQ(sleeps.Sleeps(), (std::vector<unsigned int>{16, 32, 64, 128, 256, 512, 1024}));
    // There is one report for the whole run, not one per attempt.
    ASSERT_EQ(log.Reports().size(), 1u);
    EXPECT_FALSE(log.Reports()[0].success);
    EXPECT_EQ(log.Reports()[0].operation, "SetModificationTime");
    EXPECT_EQ(log.Reports()[0].attempts, 8u);
    EXPECT_EQ(log.Reports()[0].firstPath, file);
    EXPECT_EQ(log.Reports()[0].second, nullptr);
  }
  SleepRecorder sleeps;
  sleeps.OnSleep([&](size_t index, unsigned int) {
    // The hook runs at the second wait (index 1, 32 ms) and recreates the file. The first two
    // attempts fail and the third succeeds, giving two waits and three attempts.
    if (index == 1) directory.WriteFile("file", "back");
  });
  RecordingRetryLog log;
  item.SetModificationTimeWithRetry(Instant(1000000), log);
  EXPECT_EQ(FileItem(At(file)).ModificationTime(), Instant(1000000));
  EXPECT_EQ(sleeps.Sleeps(), (std::vector<unsigned int>{16, 32}));
  ASSERT_EQ(log.Reports().size(), 1u);
  EXPECT_TRUE(log.Reports()[0].success);
  EXPECT_EQ(log.Reports()[0].firstPath, file);
  EXPECT_EQ(log.Reports()[0].attempts, 3u);
}

TEST(FileItemTest, Checksum) {
  TemporaryDirectory directory;
  std::string large(10000, '\0');
  // Since 7 is odd, i*7 cut to a byte runs through every byte value, zero included, across the
  // 10000 bytes.
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7);
  ChecksumReceiver whole;
  // The expected checksum comes from feeding the same bytes straight to a ChecksumReceiver.
  whole.Start();
  whole.Receive(ConstData(large));
  const struct {
    std::string content;
    uint32_t checksum;
  } cases[] = {{"", 0}, {"123456789", 0xFC891918}, {large, whole.Value()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content.size());
    // Each case rewrites the same file name, so the file holds only that case's content.
    EXPECT_EQ(FileItem(At(directory.WriteFile("file", c.content))).Checksum(), c.checksum);
  }
}

}  // namespace
