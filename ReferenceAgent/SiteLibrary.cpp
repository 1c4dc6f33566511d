#include "SiteLibrary.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "AgentPaths.h"
#include "FileReading.h"

namespace {

constexpr size_t kLargestDocument = 4 * 1024 * 1024;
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

struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};

std::vector<std::string> DocumentNames(const std::string& folder) {
  std::vector<std::string> names;
  const std::unique_ptr<DIR, DirectoryCloser> directory(opendir(folder.c_str()));
  if (!directory) return names;
  while (const dirent* entry = readdir(directory.get())) {
    const std::string name = entry->d_name;
    struct stat information;
    if (IsDocumentName(name) && stat((folder + "/" + name).c_str(), &information) == 0 &&
        S_ISREG(information.st_mode)) {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

GatheredDocument ReadDocument(const std::string& folder, const std::string& name) {
  GatheredDocument document{name, std::nullopt, std::string()};
  try {
    document.content =
        ParseComplianceDocument(ReadRegularFile(folder + "/" + name, kLargestDocument));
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
    std::vector<GatheredDocument>& documents = sites_[site.name] = GatherSite(site.name);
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
