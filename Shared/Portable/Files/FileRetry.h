// Trying a file operation again when it fails.
//
// Other processes touch the same files as we do (the agent takes and writes
// documents in the directories we write to), so an operation may fail for a
// moment and succeed a little later. The retrying forms of the file
// operations run the plain form on a fixed schedule and tell a FileRetryLog
// about the retries; nothing else is reported.
//
// The schedule: up to 9 tries, with waits of 25 ms doubling between them
// (25, 50, ..., 3200: 6375 ms in all). Every failure is retried alike, also
// one that will never go away, and the caller gets the last try's exception
// unchanged, except EmptyFileLocationError: an empty location is a caller's
// mistake and is passed on at once.
#ifndef KVE_FILES_FILE_RETRY_H
#define KVE_FILES_FILE_RETRY_H

#include <cstdint>

#include "Files/CreatingInfo.h"
#include "Files/FileErrors.h"
#include "Files/FileLocation.h"
#include "Platform/MilliSecondSleep.h"

// Told about operations that needed more than one try. This class records
// nothing; derive from it to keep a record. It is passed by const reference
// and not kept.
class FileRetryLog {
 public:
  // operation is the name of the retried operation ("ForceMoveFile"); second
  // is null for an operation on one location; attempts counts every try, the
  // last one included.
  virtual void LogRetrySuccess(const char* operation, const FileLocation* first,
                               const FileLocation* second, uint32_t attempts) const;
  virtual void LogRetryFailure(const char* operation, const FileLocation* first,
                               const FileLocation* second, uint32_t attempts) const;
  virtual ~FileRetryLog() = default;
};

// How often an operation is tried and how long is waited in between.
struct FileRetrySchedule {
  uint32_t attempts;             // tries in all
  unsigned int firstDelay;       // milliseconds before the second try; doubles
  bool passEmptyLocationAtOnce;  // EmptyFileLocationError is not retried
};

// The schedule of every retrying file operation.
inline constexpr FileRetrySchedule kFileOperationRetrySchedule{9, 25, true};

// Runs operation() under schedule. A success after the first try is told
// to log.LogRetrySuccess, a failure of the last try to log.LogRetryFailure
// before its exception is thrown on.
namespace file_retry_detail {
// Called while a failure is handled: after the last try, the failure is
// logged and thrown on; otherwise nothing happens.
void GiveUpAfterLastTry(const FileRetrySchedule& schedule, uint32_t attempt, const char* name,
                        const FileLocation* first, const FileLocation* second,
                        const FileRetryLog& log);
}  // namespace file_retry_detail

// Runs operation() under schedule. A success after the first try is told
// to log.LogRetrySuccess, a failure of the last try to log.LogRetryFailure
// before its exception is thrown on.
template <class Operation>
void RunWithRetry(const FileRetrySchedule& schedule, Operation&& operation, const char* name,
                  const FileLocation* first, const FileLocation* second, const FileRetryLog& log) {
  unsigned int delay = schedule.firstDelay;
  for (uint32_t attempt = 1;; ++attempt) {
    bool done = false;
    try {
      operation();
      done = true;
    } catch (const EmptyFileLocationError&) {
      if (schedule.passEmptyLocationAtOnce) throw;
      file_retry_detail::GiveUpAfterLastTry(schedule, attempt, name, first, second, log);
    } catch (...) {  // every other failure is retried, whatever its class
      file_retry_detail::GiveUpAfterLastTry(schedule, attempt, name, first, second, log);
    }
    if (done) {
      if (attempt > 1) log.LogRetrySuccess(name, first, second, attempt);
      return;
    }
    MilliSecondSleep(delay);
    delay *= 2;
  }
}

using OneFileFunc = void (*)(const FileLocation& location);
using TwoFileFunc = void (*)(const FileLocation& first, const FileLocation& second);
using OneFileFuncWithDirInfo = void (*)(const FileLocation& location,
                                        const DirectoryCreatingInfo& info);

// The operation under the file operations' schedule, logged under name.
void RetryOneFileFunc(OneFileFunc operation, const char* name, const FileLocation& location,
                      const FileRetryLog& log);
void RetryTwoFileFunc(TwoFileFunc operation, const char* name, const FileLocation& first,
                      const FileLocation& second, const FileRetryLog& log);
void RetryOneFileFuncWithDirInfo(OneFileFuncWithDirInfo operation, const char* name,
                                 const FileLocation& location, const DirectoryCreatingInfo& info,
                                 const FileRetryLog& log);

#endif
