#include "SiteLibrary.h"

#include <sys/stat.h>

#include <algorithm>

#include "AgentPaths.h"
#include "FileReading.h"
#include "Files/FileErrors.h"
#include "Files/FileLocation.h"
#include "Files/FileLoop.h"

namespace {

constexpr char kDocumentSuffix[] = ".xml";

// Names made of printable ASCII only: they travel into responses and
// messages as they are.
bool IsDocumentName(const std::string& name) {
  const std::string suffix = kDocumentSuffix;
  if (name.size() <= suffix.size() ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return false;
  }
  return std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// The names of the regular files (links followed) in folder that can be
// documents, sorted. A pipe or device named "*.xml" is passed over, never
// opened, as a folder of that name is: it is nobody's document. A folder that
// is not there holds none; one that cannot be listed throws.
std::vector<std::string> DocumentNames(const std::string& folder) {
  std::vector<std::string> names;
  const std::string pattern = std::string("*") + kDocumentSuffix;
  for (FileLoop loop(MakeFileLocation(folder.c_str()), pattern.c_str()); !loop.Finished(); ++loop) {
    if (!S_ISREG(loop->Info().Status().st_mode)) continue;
    const AutoUString<UTF8> name = loop->Location().Name().MakeUTF8String();
    std::string text(reinterpret_cast<const char*>(name.Start()), name.Length());
    if (IsDocumentName(text)) names.push_back(std::move(text));
  }
  std::sort(names.begin(), names.end());
  return names;
}

GatheredDocument ReadDocument(const std::string& folder, const std::string& name) {
  GatheredDocument document{name, std::nullopt, std::string()};
  try {
    document.content =
        ParseComplianceDocument(ReadRegularFile(folder + "/" + name, kLargestComplianceDocument));
  } catch (const FileReadError& error) {
    document.problem = error.what();
  } catch (const ComplianceDocumentError& error) {
    document.problem = error.what();
  }
  return document;
}

}  // namespace

SiteLibrary::SiteLibrary(std::string dataDirectory) : dataDirectory_(std::move(dataDirectory)) {}

std::vector<std::string> SiteLibrary::Gather(const std::vector<SiteSubscription>& sites) {
  sites_.clear();
  std::vector<std::string> problems;
  for (const SiteSubscription& site : sites) {
    std::vector<GatheredDocument>& documents = sites_[site.name];
    const std::string folder = site.name + "/" + kSiteComplianceFolderName;
    try {
      documents = GatherSite(site.name);
    } catch (const FSIteratorCreateError&) {
      problems.push_back(folder + ": cannot be listed");
    } catch (const MacintoshPlatform::FileLoopFailed&) {
      problems.push_back(folder + ": listing failed part way");
    }
    for (const GatheredDocument& document : documents) {
      if (!document.content)
        problems.push_back(site.name + "/" + document.name + ": " + document.problem);
    }
  }
  return problems;
}

std::vector<GatheredDocument> SiteLibrary::GatherSite(const std::string& site) const {
  const std::string folder = dataDirectory_ + "/" + site + "/" + kSiteComplianceFolderName;
  std::vector<GatheredDocument> documents;
  for (const std::string& name : DocumentNames(folder))
    documents.push_back(ReadDocument(folder, name));
  return documents;
}

const std::vector<GatheredDocument>& SiteLibrary::Documents(const std::string& site) const {
  static const std::vector<GatheredDocument> none;
  const auto found = sites_.find(site);
  return found == sites_.end() ? none : found->second;
}
