// The agent's pid file: locked for as long as the agent runs, so that a
// second agent refuses to start and a file left behind by one that died is
// simply taken over; it holds the running agent's process identifier once
// that agent is ready, so that whoever reads a number there can send it a
// request at once.
#ifndef KVE_REFERENCE_AGENT_PID_FILE_H
#define KVE_REFERENCE_AGENT_PID_FILE_H

#include <string>

#include "Files/Mac/FileDescriptor.h"
#include "Text/DebuggableException.h"

class PidFileError : public ExceptionPL {
 public:
  explicit PidFileError(const std::string& message) : ExceptionPL(message.c_str()) {}
};

class PidFile {
 public:
  // Creates the file (and its folder) if need be, locks it and empties it.
  // Throws PidFileError, saying which process holds it when another one
  // does.
  explicit PidFile(std::string path);
  PidFile(const PidFile&) = delete;
  PidFile& operator=(const PidFile&) = delete;
  // Removes the file, then gives up the lock.
  ~PidFile();

  // Writes this process's identifier and a line feed: the agent is ready.
  // Throws PidFileError.
  void Publish() const;

 private:
  // Removes the file and throws what failed, with the system's reason.
  [[noreturn]] void Fail(const char* what) const;

  std::string path_;
  MacintoshPlatform::FileDescriptor file_;
};

#endif
