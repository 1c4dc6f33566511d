#include "FailureLog.h"

#include <syslog.h>

#include "Files/CurrentException.h"

namespace {

// No openlog: the caller's process keeps its own name and settings.
void ToSystemLog(const std::string& line) {
  syslog(LOG_USER | LOG_ERR, "tallicor-compliance: %s", line.c_str());
}

FailureLogSink sink = ToSystemLog;

}  // namespace

void LogFailure(const char* step) {
  // Describing may itself fail for want of memory: then nothing is logged,
  // and the status still says that something failed.
  try {
    sink(std::string(step) + " failed: " + DescribeCurrentException());
  } catch (const std::exception&) {
  }
}

FailureLogSink ReplaceFailureLogSink(FailureLogSink replacement) {
  const FailureLogSink replaced = sink;
  sink = replacement;
  return replaced;
}
