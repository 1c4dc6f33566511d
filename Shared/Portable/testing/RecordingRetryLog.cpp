/*
 * Records each success or failure report from the retrying file operations, keeping the location
 * pointers and also their paths copied at report time.
 */
#include "testing/RecordingRetryLog.h"

namespace {

// Null and empty locations both give an empty path, so a report without a second file holds ""
// there.
std::string PathOf(const FileLocation* location) {
  return location == nullptr || location->IsEmpty() ? std::string() : location->POSIXPath();
}

}  // namespace

void RecordingRetryLog::LogRetrySuccess(const char* operation, const FileLocation* first,
                                        const FileLocation* second, uint32_t attempts) const {
  reports_.push_back({true, operation, first, second, attempts, PathOf(first), PathOf(second)});
}

void RecordingRetryLog::LogRetryFailure(const char* operation, const FileLocation* first,
                                        const FileLocation* second, uint32_t attempts) const {
  reports_.push_back({false, operation, first, second, attempts, PathOf(first), PathOf(second)});
}
