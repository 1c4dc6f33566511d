// Serves the request waiting in the request directory: reads it, puts the
// complete response in place, and only then takes the request by removing
// it, so that the tool, which looks for the response as soon as the request
// has gone, always finds it.
#ifndef KVE_REFERENCE_AGENT_REQUEST_SERVER_H
#define KVE_REFERENCE_AGENT_REQUEST_SERVER_H

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "ComplianceService.h"

class RequestServer {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // A request whose answer could not be written at all stays waiting; its
  // answer is built and written in full again after this pause at the
  // earliest, and meanwhile only the short error answer is tried.
  static constexpr std::chrono::seconds kRebuildPause{30};

  // report receives one line for each request that could not be served as
  // asked, however often it is looked at; clock tells the time for the
  // pause.
  RequestServer(ComplianceService& service, std::function<void(const std::string&)> report,
                Clock clock = std::chrono::steady_clock::now);

  // Serves the waiting request, if there is one. A request that cannot be
  // read (a link, a pipe, a device or a folder in its place included) is
  // removed and answered as unreadable; only a link's name or an empty
  // folder is ever removed, never what a link leads to. When the answer
  // cannot be written (the response folder is full), the request is
  // answered with the short error kAnswerNotWritten instead; when not even
  // that can be written, it stays in place for the next look.
  void ServeWaitingRequest();

 private:
  // The waiting request by its file: a request that stays is the same one.
  struct RequestFile {
    dev_t device;
    ino_t inode;
    timespec changed;
    bool operator==(const RequestFile& other) const;
  };
  // The request that was looked at and could not be done with.
  struct Unfinished {
    RequestFile file;
    std::chrono::steady_clock::time_point built;  // when its answer was last built
    bool answered;                                // only its removal failed
  };

  void Serve(const RequestFile& file);
  // Writes the response, or the short error when it cannot be written; true
  // when either is in place. Leaves unfinished_ set for a request not
  // answered, and reports it when it is new.
  bool Answer(const RequestFile& file, const TallicorResponse& response);
  bool TryShortAnswer();
  void Release(const RequestFile& file);
  // Reports a line, once for each request.
  void ReportOnce(const RequestFile& file, const std::string& line);

  ComplianceService& service_;
  std::function<void(const std::string&)> report_;
  Clock clock_;
  std::optional<Unfinished> unfinished_;
  std::optional<RequestFile> reported_;
};

#endif
