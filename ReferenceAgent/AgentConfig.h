// The agent's configuration file: the sites it is subscribed to and how fast
// it evaluates. A line-oriented text, one setting a line:
//
//   # a comment; blank lines are ignored too
//   site <name> <gather url>
//   item-pause-ms <milliseconds>
//
// Words are separated by blanks or tabs. A site's name is the name of its
// folder in the agent's data directory: letters, digits, ".", "_" and "-",
// neither "." nor "..". Its gather URL is any text without blanks, compared
// byte for byte with the URL of a request. Neither a name nor a URL may
// appear twice. item-pause-ms (0 to 60000, default 0) is a pause after each
// evaluated item, so that a long document spreads its load over time.
#ifndef KVE_REFERENCE_AGENT_AGENT_CONFIG_H
#define KVE_REFERENCE_AGENT_AGENT_CONFIG_H

#include <string>
#include <vector>

#include "Text/DebuggableException.h"

// The message names the line and what is wrong with it.
class AgentConfigError : public ExceptionPL {
 public:
  explicit AgentConfigError(const std::string& message) : ExceptionPL(message.c_str()) {}
};

struct SiteSubscription {
  std::string name;
  std::string gatherURL;
};

struct AgentConfig {
  // The subscription whose gather URL is url, or null.
  const SiteSubscription* FindSite(const std::string& url) const;

  std::vector<SiteSubscription> sites;  // in the file's order
  unsigned int itemPauseMilliseconds = 0;
};

// Throws AgentConfigError.
AgentConfig ParseAgentConfig(const std::string& text);

// The file at path; a file that does not exist is an empty configuration
// (an agent subscribed to nothing). Throws AgentConfigError, also when the
// file cannot be read.
AgentConfig ReadAgentConfig(const std::string& path);

// Whether name can be a site's folder name.
bool IsValidSiteName(const std::string& name);

#endif
