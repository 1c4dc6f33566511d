// A FileRetryLog that keeps every report, so that tests can assert what the
// retrying file operations told it.
#ifndef KVE_TESTING_RECORDING_RETRY_LOG_H
#define KVE_TESTING_RECORDING_RETRY_LOG_H

#include <cstdint>
#include <string>
#include <vector>

#include "Files/FileRetry.h"

class RecordingRetryLog : public FileRetryLog {
 public:
  struct Report {
    bool success;
    std::string operation;
    const FileLocation* first;
    const FileLocation* second;
    uint32_t attempts;
    // The paths at the time of the report; the locations may be gone since.
    std::string firstPath;
    std::string secondPath;
  };

  void LogRetrySuccess(const char* operation, const FileLocation* first, const FileLocation* second,
                       uint32_t attempts) const override;
  void LogRetryFailure(const char* operation, const FileLocation* first, const FileLocation* second,
                       uint32_t attempts) const override;

  const std::vector<Report>& Reports() const { return reports_; }

 private:
  mutable std::vector<Report> reports_;
};

#endif
