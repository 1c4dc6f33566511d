/*
 * Parses the agent's configuration text one line at a time. Words splits each line on blanks and
 * tabs, and the first word chooses AddSite or SetItemPause. Any other first word, or a malformed
 * line, throws AgentConfigError through Refuse, naming the line's number. ReadAgentConfig treats a
 * file that does not exist as an empty configuration. It reads at most kLargestConfigFile bytes
 * and puts the path in front of parse errors.
 */
#include "AgentConfig.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "FileReading.h"
#include "Streams/TextLines.h"

namespace {

constexpr size_t kLargestConfigFile = 1 << 20;
constexpr unsigned long kLargestItemPause = 60000;

// Runs of blanks and tabs separate words, so no word is ever empty. For example "
// \tsite\tcustom-2  x  " gives site, custom-2 and x, and an all-blank line gives no words.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t position = 0;
  for (;;) {
    const size_t start = line.find_first_not_of(" \t", position);
    if (start == std::string::npos) return words;
    const size_t end = line.find_first_of(" \t", start);
    words.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return words;
    position = end;
  }
}

[[noreturn]] void Refuse(size_t lineNumber, const std::string& why) {
  throw AgentConfigError("line " + std::to_string(lineNumber) + ": " + why);
}

void AddSite(AgentConfig& config, const std::vector<std::string>& words, size_t lineNumber) {
  if (words.size() != 3) Refuse(lineNumber, "\"site\" takes a name and a gather URL");
  const SiteSubscription site{words[1], words[2]};
  if (!IsValidSiteName(site.name))
    Refuse(lineNumber, "\"" + site.name + "\" cannot be a site name");
  // Each new site is compared only with the sites before it, so the error names the line that
  // repeats a name or URL, not the first one.
  for (const SiteSubscription& known : config.sites) {
    if (known.name == site.name) Refuse(lineNumber, "the site " + site.name + " appears twice");
    if (known.gatherURL == site.gatherURL) {
      Refuse(lineNumber, "the gather URL " + site.gatherURL + " appears twice");
    }
  }
  config.sites.push_back(site);
}

void SetItemPause(AgentConfig& config, const std::vector<std::string>& words, size_t lineNumber) {
  // Only digits are accepted, so "-1" and "1x" are refused before strtoul runs. A digit string too
  // long for unsigned long saturates at ULONG_MAX, which is above the limit and is refused too.
  const bool oneNumber = words.size() == 2 && !words[1].empty() &&
                         words[1].find_first_not_of("0123456789") == std::string::npos;
  const unsigned long value = oneNumber ? std::strtoul(words[1].c_str(), nullptr, 10) : 0;
  if (!oneNumber || value > kLargestItemPause) {
    Refuse(lineNumber, "\"item-pause-ms\" takes a number from 0 to 60000");
  }
  config.itemPauseMilliseconds = static_cast<unsigned int>(value);
}

}  // namespace

const SiteSubscription* AgentConfig::FindSite(const std::string& url) const {
  for (const SiteSubscription& site : sites) {
    if (site.gatherURL == url) return &site;
  }
  return nullptr;
}

bool IsValidSiteName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    if (!allowed) return false;
  }
  return true;
}

AgentConfig ParseAgentConfig(const std::string& text) {
  AgentConfig config;
  ForEachLine(ConstData(text), [&](size_t number, const std::string& line) {
    const std::vector<std::string> words = Words(line);
    // Only a first word starting with '#' makes a comment. Indexing [0] is sound because no word
    // is empty.
    if (words.empty() || words[0][0] == '#') return true;
    if (words[0] == "site") {
      AddSite(config, words, number);
    } else if (words[0] == "item-pause-ms") {
      SetItemPause(config, words, number);
    } else {
      Refuse(number, "unknown setting \"" + words[0] + "\"");
    }
    return true;
  });
  return config;
}

AgentConfig ReadAgentConfig(const std::string& path) {
  struct stat information;
  // Only ENOENT means a missing file. Any other stat failure falls through to ReadRegularFile,
  // which reports it as a read error.
  if (stat(path.c_str(), &information) != 0 && errno == ENOENT) return AgentConfig();
  try {
    return ParseAgentConfig(ReadRegularFile(path, kLargestConfigFile));
  } catch (const FileReadError& error) {
    throw AgentConfigError(error.what());
  } catch (const AgentConfigError& error) {
    throw AgentConfigError(path + ", " + error.what());
  }
}
