/*
 * Looks a process up by its short command name in one snapshot of the process table, and frees the
 * snapshot on every path.
 */
#include "Processes/ProcessQueries.h"

#include <cstdlib>
#include <memory>

#include "Processes/Mac/BSDProcessList.h"

pid_t FindProcessWithName(const std::string& name) {
  // Skips the table for names that no record can match.
  if (name.empty() || name.size() >= kinfo_proc::kShortNameCapacity) return 0;
  kinfo_proc* list = nullptr;
  size_t count = 0;
  if (GetBSDProcessList(&list, &count) != 0) return 0;
  const std::unique_ptr<kinfo_proc, void (*)(void*)> owned(list, std::free);
  for (size_t i = 0; i < count; ++i) {
    if (name == list[i].shortName) return list[i].processID;
  }
  return 0;
}

bool ExistsProcessWithName(const std::string& name) { return FindProcessWithName(name) != 0; }
