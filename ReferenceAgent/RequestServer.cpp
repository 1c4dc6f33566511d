#include "RequestServer.h"

#include "Files/CurrentException.h"
#include "Files/FileLocation.h"
#include "Files/FileOperations.h"
#include "Platform/SystemPaths.h"
#include "TallicorRequestIO.h"
#include "TallicorResponseIO.h"

RequestServer::RequestServer(ComplianceService& service,
                             std::function<void(const std::string&)> report)
    : service_(service), report_(std::move(report)) {}

void RequestServer::ServeWaitingRequest() {
  // Whatever goes wrong with one request must not end the agent: the next
  // request, or the next look at this one, may well succeed.
  try {
    Serve();
  } catch (const TallicorResponseIOWriteFailure&) {
    report_("cannot write the response; the request stays for the next look");
  } catch (...) {
    report_("cannot serve the request: " + DescribeCurrentException());
  }
}

void RequestServer::Serve() {
  if (!TallicorRequestExists()) return;
  TallicorRequest request = CreateComplianceRequestProgress();
  const bool read = TallicorRequestIORead(request);
  // Gone while being read: someone else has taken it.
  if (!read && !TallicorRequestExists()) return;
  const TallicorResponse response = read ? service_.Answer(request) : UnreadableRequestResponse();
  // The directory may have been removed since the agent made it.
  CreateDirectoryTree(MakeFileLocation(kAgentResponseDirectoryPath));
  TallicorResponseIOWrite(response);
  TallicorRequestIORelease();
}
