#include "testing/RecordingRetryLog.h"

void RecordingRetryLog::LogRetrySuccess(const char* operation, const FileLocation* first,
                                        const FileLocation* second, uint32_t attempts) const {
  reports_.push_back({true, operation, first, second, attempts});
}

void RecordingRetryLog::LogRetryFailure(const char* operation, const FileLocation* first,
                                        const FileLocation* second, uint32_t attempts) const {
  reports_.push_back({false, operation, first, second, attempts});
}
