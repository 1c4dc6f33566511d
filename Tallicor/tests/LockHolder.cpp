/*
 * Forks a child that opens or creates the file, tries a non-blocking whole-file write lock,
 * reports 'y' or 'n' on one pipe, then waits on a second pipe until Release writes to it or Kill
 * ends it. LockHolderOf asks from this process with F_GETLK.
 */
#include "LockHolder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Zero start and length cover the whole file, whatever its size.
flock WholeFile(short type) {
  flock whole = {};
  whole.l_type = type;
  whole.l_whence = SEEK_SET;
  return whole;
}

}  // namespace

LockHolder::LockHolder(const std::string& path) {
  int ready[2];
  if (pipe(ready) != 0 || pipe(release_) != 0) std::abort();
  child_ = fork();
  if (child_ == 0) {
    const int file = open(path.c_str(), O_RDWR | O_CREAT, 0666);
    flock request = WholeFile(F_WRLCK);
    const char answer = file >= 0 && fcntl(file, F_SETLK, &request) == 0 ? 'y' : 'n';
    (void)!write(ready[1], &answer, 1);
    char byte;
    (void)!read(release_[0], &byte, 1);
    _exit(0);
  }
  // Closing it lets the read below see end of file if the child exits without answering.
  close(ready[1]);
  char answer = 'n';
  holds_ = read(ready[0], &answer, 1) == 1 && answer == 'y';
  close(ready[0]);
}

void LockHolder::Release() {
  if (child_ > 0) (void)!write(release_[1], "x", 1);
  Reap();
}

void LockHolder::Kill() {
  if (child_ > 0) kill(child_, SIGKILL);
  Reap();
}

void LockHolder::Reap() {
  if (child_ <= 0) return;
  waitpid(child_, nullptr, 0);
  close(release_[0]);
  close(release_[1]);
  child_ = -1;
}

pid_t LockHolderOf(const std::string& path) {
  const int file = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (file < 0) return 0;
  flock probe = WholeFile(F_WRLCK);
  const bool asked = fcntl(file, F_GETLK, &probe) == 0;
  close(file);
  return asked && probe.l_type != F_UNLCK ? probe.l_pid : 0;
}
