// Serves the request waiting in the request directory: reads it, puts the
// complete response in place, and only then takes the request by removing
// it, so that the tool, which looks for the response as soon as the request
// has gone, always finds it.
#ifndef KVE_REFERENCE_AGENT_REQUEST_SERVER_H
#define KVE_REFERENCE_AGENT_REQUEST_SERVER_H

#include <functional>
#include <string>

#include "ComplianceService.h"

class RequestServer {
 public:
  // report receives a line for each request that could not be served.
  RequestServer(ComplianceService& service, std::function<void(const std::string&)> report);

  // Serves the waiting request, if there is one. A request that cannot be
  // read is removed and answered as unreadable. One whose response cannot
  // be written stays in place, to be served again at the next look.
  void ServeWaitingRequest();

 private:
  void Serve();

  ComplianceService& service_;
  std::function<void(const std::string&)> report_;
};

#endif
