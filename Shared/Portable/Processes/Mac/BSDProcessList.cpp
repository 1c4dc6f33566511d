#include "Processes/Mac/BSDProcessList.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/Interrupts.h"

namespace {

// The fields of the first line of /proc/<pid>/stat that the queries use.
struct ProcessStat {
  pid_t processID;
  std::string_view shortName;  // into the caller's buffer
  pid_t processGroup;
};

struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};
using Directory = std::unique_ptr<DIR, DirectoryCloser>;

struct FreeBlock {
  void operator()(void* block) const { std::free(block); }
};

// A decimal number that fits pid_t, or -1.
pid_t ParseProcessID(std::string_view digits) {
  if (digits.empty() || digits.size() > 9) return -1;
  pid_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Reads the whole file at path below the directory in one read, which the
// kernel fills from one consistent look at the process; 0 bytes when the
// process has gone or hides from us.
size_t ReadProcessFile(int directory, const std::string& path, char* buffer, size_t size) {
  const int file =
      RetryOnInterrupt([&] { return openat(directory, path.c_str(), O_RDONLY | O_CLOEXEC); });
  if (file < 0) return 0;
  const ssize_t got = RetryOnInterrupt([&] { return read(file, buffer, size); });
  close(file);
  return got > 0 ? static_cast<size_t>(got) : 0;
}

// "pid (name) state ppid pgrp ...": the name may hold blanks and ")" itself,
// so it ends at the last ")".
bool ParseStat(std::string_view line, ProcessStat& stat) {
  const size_t open = line.find(" (");
  const size_t close = line.rfind(") ");
  if (open == std::string_view::npos || close == std::string_view::npos || close < open)
    return false;
  stat.processID = ParseProcessID(line.substr(0, open));
  stat.shortName = line.substr(open + 2, close - open - 2);
  // After ") ": the state letter, the parent's identifier, the group's.
  std::string_view rest = line.substr(close + 2);
  for (int field = 0; field < 2; ++field) {
    const size_t blank = rest.find(' ');
    if (blank == std::string_view::npos) return false;
    rest.remove_prefix(blank + 1);
  }
  stat.processGroup = ParseProcessID(rest.substr(0, rest.find(' ')));
  return stat.processID > 0 && stat.processGroup >= 0;
}

// Calls visit(stat) for every process in the table until it returns false.
// Returns 0, or the errno value of a failure to list the table.
template <typename Visit>
int ForEachProcess(Visit&& visit) {
  const Directory proc(RetryOnInterrupt([] { return opendir("/proc"); }));
  if (!proc) return errno;
  const int procDescriptor = dirfd(proc.get());
  char buffer[4096];
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(proc.get());
    if (entry == nullptr) return errno;
    const pid_t pid = ParseProcessID(entry->d_name);
    if (pid <= 0) continue;  // not a process directory
    const size_t length = ReadProcessFile(procDescriptor, std::string(entry->d_name) + "/stat",
                                          buffer, sizeof buffer);
    ProcessStat stat{};
    if (!ParseStat(std::string_view(buffer, length), stat) || stat.processID != pid) continue;
    if (!visit(stat)) return 0;
  }
}

enum class ProcessSelector { kByProcessID, kByProcessGroup };

bool ExistsProcessOfType(ProcessSelector type, int id) {
  if (id <= 0) return false;
  if (type == ProcessSelector::kByProcessID) {
    // /proc/<id> also answers for a thread; only a thread-group leader is a
    // process of its own.
    char buffer[4096];
    const size_t length = ReadProcessFile(AT_FDCWD, "/proc/" + std::to_string(id) + "/status",
                                          buffer, sizeof buffer - 1);
    const std::string_view status(buffer, length);
    const size_t tgid = status.find("\nTgid:\t");
    if (tgid == std::string_view::npos) return false;
    const std::string_view rest = status.substr(tgid + 7);
    return ParseProcessID(rest.substr(0, rest.find('\n'))) == id;
  }
  bool found = false;
  ForEachProcess([&](const ProcessStat& stat) {
    found = stat.processGroup == id;
    return !found;
  });
  return found;
}

void StopUnless(bool condition, const char* what) {
  if (!condition) {
    static const char kPrefix[] = "GetBSDProcessList: broken precondition: ";
    // Nothing that could allocate: the program is about to stop.
    (void)!write(STDERR_FILENO, kPrefix, sizeof kPrefix - 1);
    (void)!write(STDERR_FILENO, what, std::strlen(what));
    (void)!write(STDERR_FILENO, "\n", 1);
    std::abort();
  }
}

}  // namespace

int GetBSDProcessList(kinfo_proc** procList, size_t* procCount) {
  StopUnless(procList != nullptr, "procList is null");
  StopUnless(*procList == nullptr, "*procList is not null");
  StopUnless(procCount != nullptr, "procCount is null");
  *procCount = 0;

  // Grown by hand because the caller frees the block with free().
  size_t capacity = 64;
  std::unique_ptr<kinfo_proc, FreeBlock> records(
      static_cast<kinfo_proc*>(std::malloc(capacity * sizeof(kinfo_proc))));
  if (!records) return ENOMEM;
  size_t count = 0;
  bool outOfMemory = false;
  const int error = ForEachProcess([&](const ProcessStat& stat) {
    if (count == capacity) {
      void* grown = std::realloc(records.get(), 2 * capacity * sizeof(kinfo_proc));
      if (grown == nullptr) {
        outOfMemory = true;
        return false;
      }
      records.release();
      records.reset(static_cast<kinfo_proc*>(grown));
      capacity *= 2;
    }
    kinfo_proc& record = records.get()[count++];
    record.processID = stat.processID;
    const size_t length = std::min(stat.shortName.size(), kinfo_proc::kShortNameCapacity - 1);
    std::memset(record.shortName, 0, sizeof record.shortName);
    std::memcpy(record.shortName, stat.shortName.data(), length);
    return true;
  });
  if (outOfMemory) return ENOMEM;
  if (error != 0) return error;
  *procList = records.release();
  *procCount = count;
  return 0;
}

bool ExistsProcessWithID(int pid) {
  return ExistsProcessOfType(ProcessSelector::kByProcessID, pid);
}

bool ExistsProcessGroupWithID(int pgid) {
  return ExistsProcessOfType(ProcessSelector::kByProcessGroup, pgid);
}
