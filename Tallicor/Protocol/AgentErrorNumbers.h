// The error numbers an agent answers a Progress request with in its error
// state: the tool tells its user about the first, the reference agent gives
// all of them.
#ifndef KVE_TALLICOR_AGENT_ERROR_NUMBERS_H
#define KVE_TALLICOR_AGENT_ERROR_NUMBERS_H

#include <cstdint>

enum AgentErrorNumber : int32_t {
  // No request is open, or its evaluation could not be started.
  kNotAvailableRightNow = -22,
  // The open request's URL is not the gather URL of a subscribed site.
  kUnknownSite = -40,
  // The site has no such document (or, with flag 8, no item so designated).
  kMissingDocument = -41,
  // A document the request needs cannot be read or is not a valid
  // compliance document.
  kMalformedDocument = -42,
  // The request document could not be read: it was removed and answered
  // with this error instead.
  kUnreadableRequest = -43,
  // The answer could not be written (the response folder is full, say): the
  // request was taken and answered with this short error instead.
  kAnswerNotWritten = -44,
};

#endif
