#include "PidFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Files/CurrentException.h"
#include "Files/FileLocation.h"
#include "Files/FileOperations.h"
#include "Platform/ErrorText.h"
#include "Platform/Interrupts.h"

namespace {

// A file being removed by an agent on its way out may be opened just before
// it goes; locking it then locks nothing anyone can find. Seeing that, the
// open is repeated on the new file, a few times at most.
constexpr int kOpenAttempts = 5;

bool IsStillAt(int descriptor, const std::string& path) {
  struct stat opened, named;
  return fstat(descriptor, &opened) == 0 && stat(path.c_str(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

std::string HolderOf(int descriptor) {
  char text[32] = {};
  const ssize_t count = pread(descriptor, text, sizeof text - 1, 0);
  const std::string content(text, count > 0 ? static_cast<size_t>(count) : 0);
  const std::string number = content.substr(0, content.find('\n'));
  return number.empty() ? std::string("another process") : "process " + number;
}

}  // namespace

PidFile::PidFile(std::string path) : path_(std::move(path)) {
  const std::string folder = path_.substr(0, path_.rfind('/'));
  try {
    CreateDirectoryTree(MakeFileLocation(folder.c_str()));
  } catch (...) {
    throw PidFileError("cannot make the folder " + folder + ": " + DescribeCurrentException());
  }
  for (int attempt = 0; attempt < kOpenAttempts && !file_.IsOpen(); ++attempt) {
    MacintoshPlatform::FileDescriptor file(RetryOnInterrupt(
        [&] { return open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644); }));
    if (!file.IsOpen()) throw PidFileError("cannot open " + path_ + ": " + SystemErrorText(errno));
    if (RetryOnInterrupt([&] { return flock(file.Get(), LOCK_EX | LOCK_NB); }) != 0) {
      if (errno == EWOULDBLOCK)
        throw PidFileError("an agent runs already (" + HolderOf(file.Get()) + ")");
      throw PidFileError("cannot lock " + path_ + ": " + SystemErrorText(errno));
    }
    if (IsStillAt(file.Get(), path_)) file_ = std::move(file);
  }
  if (!file_.IsOpen()) throw PidFileError(path_ + " keeps being replaced");
  // A number left by an agent that died names no agent that is ready.
  if (ftruncate(file_.Get(), 0) != 0) Fail("cannot empty");
}

void PidFile::Publish() const {
  const std::string line = std::to_string(getpid()) + "\n";
  if (pwrite(file_.Get(), line.data(), line.size(), 0) != static_cast<ssize_t>(line.size())) {
    Fail("cannot write");
  }
}

void PidFile::Fail(const char* what) const {
  const std::string why = SystemErrorText(errno);
  unlink(path_.c_str());
  throw PidFileError(what + (" " + path_) + ": " + why);
}

PidFile::~PidFile() { unlink(path_.c_str()); }
