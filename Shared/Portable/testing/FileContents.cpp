/*
 * Reads and writes files with plain system calls. Canary files use their access time, set to a
 * fixed past moment, to show whether code read them. Plant makes non-regular entries where a test
 * expects a document.
 */
#include "testing/FileContents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <utility>

std::string Content(const std::string& path) {
  // A file that cannot be opened leaves the stream empty, so "" comes back.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool Present(const std::string& path) {
  struct stat status;
  // lstat does not follow links, so a dangling link counts as present.
  return lstat(path.c_str(), &status) == 0;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

namespace {

// 2001-09-09 01:46:40 UTC: older than any moment a test runs at.
constexpr time_t kCanaryAccess = 1000000000;

bool SetCanaryTimes(const std::string& path) {
  const timespec times[2] = {{kCanaryAccess, 0}, {kCanaryAccess, 0}};
  // AT_SYMLINK_NOFOLLOW stamps a link itself, not its target.
  return utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace

Canary::Canary(std::string path, std::string bytes)
    : path_(std::move(path)), bytes_(std::move(bytes)) {
  WriteBytes(path_, bytes_);
  // A failure is recorded without stopping the test; Untouched would then report the file as read.
  if (!SetCanaryTimes(path_)) {
    ADD_FAILURE() << "cannot set the times of " << path_;
  }
}

::testing::AssertionResult Canary::Untouched() const {
  struct stat status;
  if (lstat(path_.c_str(), &status) != 0) {
    return ::testing::AssertionFailure() << path_ << " is gone";
  }
  // Looked at first: reading the bytes back moves the access time.
  const time_t accessed = status.st_atim.tv_sec;
  const bool same = Content(path_) == bytes_;
  // Back as it was, so that a later look tells a later read.
  SetCanaryTimes(path_);
  if (!same) return ::testing::AssertionFailure() << path_ << " was changed";
  // Seconds alone are compared; both times were set with zero nanoseconds.
  if (accessed != kCanaryAccess) {
    return ::testing::AssertionFailure() << path_ << " was read (accessed at " << accessed << ")";
  }
  return ::testing::AssertionSuccess();
}

const char* PlantedName(Planted kind) {
  switch (kind) {
    case Planted::kLink:
      return "a link";
    case Planted::kPipe:
      return "a pipe";
    case Planted::kDevice:
      return "a device";
    case Planted::kEmptyFolder:
      return "an empty folder";
    case Planted::kFolder:
      return "a folder";
  }
  return "?";
}

bool Plant(Planted kind, const std::string& path, const std::string& target) {
  switch (kind) {
    case Planted::kLink:
      return symlink(target.c_str(), path.c_str()) == 0;
    case Planted::kPipe:
      return mkfifo(path.c_str(), 0644) == 0;
    case Planted::kDevice:
      return mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;
    case Planted::kEmptyFolder:
      return mkdir(path.c_str(), 0755) == 0;
    case Planted::kFolder:
      // If the link cannot be made, false comes back and the folder stays.
      return mkdir(path.c_str(), 0755) == 0 &&
             symlink(target.c_str(), (path + "/inside").c_str()) == 0;
  }
  return false;
}
