#include "RequestWatcher.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Files/CurrentException.h"
#include "Files/FileLocation.h"
#include "Files/FileOperations.h"
#include "Platform/ErrorText.h"
#include "Platform/Interrupts.h"

namespace {

// A request arrives by a move onto its name (or, from a careless writer, by
// a write that ends with a close); the directory going away ends the watch.
constexpr uint32_t kWatchedEvents =
    IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

RequestWatcher::RequestWatcher(std::string directory)
    : directory_(std::move(directory)), notifications_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  if (!notifications_.IsOpen()) {
    throw RequestWatcherError("cannot watch for requests: " + SystemErrorText(errno));
  }
  Refresh();
}

void RequestWatcher::Drain() {
  alignas(inotify_event) char events[4096];
  for (;;) {
    const ssize_t length =
        RetryOnInterrupt([&] { return read(notifications_.Get(), events, sizeof events); });
    if (length <= 0) return;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= length;) {
      inotify_event event;
      std::memcpy(&event, events + at, sizeof event);
      NoteEnded(event.wd, event.mask);
      at += static_cast<ssize_t>(sizeof event + event.len);
    }
  }
}

void RequestWatcher::NoteEnded(int watch, uint32_t mask) {
  if (watch != watch_ || (mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) == 0) return;
  // The directory went, or the kernel ended the watch: the next Refresh makes
  // a new one even when a directory of the same device and inode number is
  // there, as a directory made again in its place often is.
  if ((mask & IN_IGNORED) == 0) inotify_rm_watch(notifications_.Get(), watch_);
  watch_ = -1;
}

void RequestWatcher::Refresh() {
  struct stat information;
  if (stat(directory_.c_str(), &information) == 0 && watch_ >= 0 && information.st_dev == device_ &&
      information.st_ino == inode_) {
    return;
  }
  try {
    CreateDirectoryTree(MakeFileLocation(directory_.c_str()));
  } catch (...) {
    throw RequestWatcherError("cannot make the folder " + directory_ + ": " +
                              DescribeCurrentException());
  }
  // A watch on a directory that is gone has ended by itself.
  if (watch_ >= 0) inotify_rm_watch(notifications_.Get(), watch_);
  watch_ = inotify_add_watch(notifications_.Get(), directory_.c_str(), kWatchedEvents);
  if (watch_ < 0 || stat(directory_.c_str(), &information) != 0) {
    watch_ = -1;
    throw RequestWatcherError("cannot watch " + directory_ + ": " + SystemErrorText(errno));
  }
  device_ = information.st_dev;
  inode_ = information.st_ino;
}
