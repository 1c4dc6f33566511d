#include "RequestServer.h"

#include "Files/CurrentException.h"
#include "Files/FileLocation.h"
#include "Files/FileOperations.h"
#include "Platform/Interrupts.h"
#include "Platform/SystemPaths.h"
#include "TallicorRequestIO.h"
#include "TallicorResponseIO.h"

namespace {

// The waiting request's file itself, a link not followed; none when nothing
// waits.
bool LookAtRequestFile(struct stat& status) {
  const std::string path = TallicorRequestFile().POSIXPath();
  return RetryOnInterrupt([&] { return ::lstat(path.c_str(), &status); }) == 0;
}

bool TryWrite(const TallicorResponse& response) {
  try {
    // The directory may have been removed since the agent made it.
    CreateDirectoryTree(MakeFileLocation(kAgentResponseDirectoryPath));
    TallicorResponseIOWrite(response);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

bool RequestServer::RequestFile::operator==(const RequestFile& other) const {
  return device == other.device && inode == other.inode && changed.tv_sec == other.changed.tv_sec &&
         changed.tv_nsec == other.changed.tv_nsec;
}

RequestServer::RequestServer(ComplianceService& service,
                             std::function<void(const std::string&)> report, Clock clock)
    : service_(service), report_(std::move(report)), clock_(std::move(clock)) {}

void RequestServer::ServeWaitingRequest() {
  struct stat status;
  if (!LookAtRequestFile(status)) return;
  const RequestFile file = {status.st_dev, status.st_ino, status.st_ctim};
  // Whatever goes wrong with one request must not end the agent: the next
  // request, or the next look at this one, may well succeed.
  try {
    Serve(file);
  } catch (...) {
    ReportOnce(file, "cannot serve the request: " + DescribeCurrentException());
  }
}

void RequestServer::Serve(const RequestFile& file) {
  if (unfinished_ && unfinished_->file == file) {
    if (unfinished_->answered) return Release(file);
    // Building and writing a whole answer again and again on a full volume
    // only keeps it full; the short answer costs next to nothing to try.
    if (clock_() - unfinished_->built < kRebuildPause) {
      if (TryShortAnswer()) Release(file);
      return;
    }
  }
  TallicorRequest request = CreateComplianceRequestProgress();
  const bool read = TallicorRequestIORead(request);
  // Gone while being read: someone else has taken it.
  if (!read && !TallicorRequestExists()) return;
  const TallicorResponse response = read ? service_.Answer(request) : UnreadableRequestResponse();
  if (Answer(file, response)) Release(file);
}

bool RequestServer::Answer(const RequestFile& file, const TallicorResponse& response) {
  if (TryWrite(response)) return true;
  unfinished_ = Unfinished{file, clock_(), false};
  if (TryShortAnswer()) {
    ReportOnce(file,
               "cannot write the answer (is the response folder full?); answered with error " +
                   std::to_string(kAnswerNotWritten) + " instead");
    return true;
  }
  ReportOnce(file,
             "cannot write any answer (is the response folder full?); the request stays, "
             "answered in full again in " +
                 std::to_string(kRebuildPause.count()) + " s at the earliest");
  return false;
}

bool RequestServer::TryShortAnswer() {
  // The previous exchange's answer is nobody's any more (the tool reads one
  // only after the request is gone), and its room may be all there is.
  try {
    TallicorResponseIORelease();
  } catch (...) {
  }
  return TryWrite(AnswerNotWrittenResponse());
}

void RequestServer::Release(const RequestFile& file) {
  try {
    // The name alone goes: a link's, a pipe's, a device's, an empty folder's.
    TallicorRequestIORelease();
    unfinished_.reset();
  } catch (...) {
    // A folder with something in it stays; it is answered already.
    unfinished_ = Unfinished{file, clock_(), true};
    ReportOnce(file, "cannot remove the request: " + DescribeCurrentException());
  }
}

void RequestServer::ReportOnce(const RequestFile& file, const std::string& line) {
  if (reported_ && *reported_ == file) return;
  reported_ = file;
  report_(line);
}
