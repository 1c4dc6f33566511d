/*
 * Holds the out-of-line parts of the retry scheme: the default log, which ignores both reports;
 * the give-up step that RunWithRetry calls from its catch blocks; and three wrappers that bind a
 * plain file function and its arguments into a lambda run under kFileOperationRetrySchedule.
 */
#include "Files/FileRetry.h"

void FileRetryLog::LogRetrySuccess(const char*, const FileLocation*, const FileLocation*,
                                   uint32_t) const {}

void FileRetryLog::LogRetryFailure(const char*, const FileLocation*, const FileLocation*,
                                   uint32_t) const {}

namespace file_retry_detail {

void GiveUpAfterLastTry(const FileRetrySchedule& schedule, uint32_t attempt, const char* name,
                        const FileLocation* first, const FileLocation* second,
                        const FileRetryLog& log) {
  // Under the shared schedule, tries 1 to 8 return here, and RunWithRetry then waits and tries
  // again; try 9 is logged and rethrown.
  if (attempt < schedule.attempts) return;
  log.LogRetryFailure(name, first, second, attempt);
  // A bare throw rethrows the exception being handled, so this must only be called from inside a
  // catch block.
  throw;
}

}  // namespace file_retry_detail

void RetryOneFileFunc(OneFileFunc operation, const char* name, const FileLocation& location,
                      const FileRetryLog& log) {
  RunWithRetry(
      kFileOperationRetrySchedule, [&] { operation(location); }, name, &location, nullptr, log);
}

void RetryTwoFileFunc(TwoFileFunc operation, const char* name, const FileLocation& first,
                      const FileLocation& second, const FileRetryLog& log) {
  RunWithRetry(
      kFileOperationRetrySchedule, [&] { operation(first, second); }, name, &first, &second, log);
}

void RetryOneFileFuncWithDirInfo(OneFileFuncWithDirInfo operation, const char* name,
                                 const FileLocation& location, const DirectoryCreatingInfo& info,
                                 const FileRetryLog& log) {
  RunWithRetry(
      kFileOperationRetrySchedule, [&] { operation(location, info); }, name, &location, nullptr,
      log);
}
