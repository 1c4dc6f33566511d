// Wakes the agent when something happens in the request directory, through
// the kernel's file-system notifications, and keeps that directory there:
// one removed (or moved away) under the agent is made again and watched
// anew.
#ifndef KVE_REFERENCE_AGENT_REQUEST_WATCHER_H
#define KVE_REFERENCE_AGENT_REQUEST_WATCHER_H

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "Files/Mac/FileDescriptor.h"
#include "Text/DebuggableException.h"

class RequestWatcherError : public ExceptionPL {
 public:
  explicit RequestWatcherError(const std::string& message) : ExceptionPL(message.c_str()) {}
};

class RequestWatcher {
 public:
  // Makes the directory exist and watches it. Throws RequestWatcherError.
  explicit RequestWatcher(std::string directory);

  // Readable when there are notifications to drain.
  int Descriptor() const { return notifications_.Get(); }
  // Reads every notification waiting, without blocking, and notes when the
  // watched directory went or its watch ended.
  void Drain();
  // Makes the directory exist again if it went, and watches the one that is
  // there now. Throws RequestWatcherError when it cannot; a later call tries
  // again.
  void Refresh();

 private:
  void NoteEnded(int watch, uint32_t mask);

  std::string directory_;
  MacintoshPlatform::FileDescriptor notifications_;
  int watch_ = -1;
  dev_t device_ = 0;  // of the watched directory, with its inode
  ino_t inode_ = 0;
};

#endif
