// The compliance documents of the subscribed sites as the agent last
// gathered them: every "*.xml" file in a site's "__Compliance" folder of the
// data directory, read and parsed at once. Requests are answered from this
// copy until the next gather, so a document changed on disk counts only
// after the agent has gathered again (at its start, or when a request asks
// for it).
#ifndef KVE_REFERENCE_AGENT_SITE_LIBRARY_H
#define KVE_REFERENCE_AGENT_SITE_LIBRARY_H

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "AgentConfig.h"
#include "ComplianceDocument.h"

// The longest compliance document the agent reads, in bytes. A site's
// policy of 100,000 items takes about 20 MB in one document, at some two
// hundred bytes an item (a designator, a sentence of description, one check
// with a path), so this leaves room for three times that; the agent's memory
// while parsing stays bounded (a few times the document). A longer document
// is refused unread beyond the bound, and its problem line states the bound.
inline constexpr size_t kLargestComplianceDocument = size_t{64} << 20;

struct GatheredDocument {
  std::string name;                           // the file name, "Name.xml"
  std::optional<ComplianceDocument> content;  // none when it could not be read or parsed
  std::string problem;                        // why, when there is no content
};

class SiteLibrary {
 public:
  explicit SiteLibrary(std::string dataDirectory);

  // Reads the documents of every site afresh; a site without a folder has
  // none, and only regular files (links followed) named "*.xml" count.
  // Returns one line per document that could not be used, naming it, and one
  // per folder that could not be listed (its site then has none).
  std::vector<std::string> Gather(const std::vector<SiteSubscription>& sites);

  // The site's documents sorted by name; none for a site not gathered.
  const std::vector<GatheredDocument>& Documents(const std::string& site) const;

 private:
  std::vector<GatheredDocument> GatherSite(const std::string& site) const;

  std::string dataDirectory_;
  std::map<std::string, std::vector<GatheredDocument>> sites_;
};

#endif
