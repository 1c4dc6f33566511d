#include "testing/AgentInstallationSetAside.h"

#include <filesystem>
#include <string>

#include "Platform/SystemPaths.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBundle = kAgentBundlePath;
const fs::path kSetAside = std::string(kAgentBundlePath) + ".set-aside-by-tests";

}  // namespace

AgentInstallationSetAside::AgentInstallationSetAside() {
  // A set-aside copy left by a test that crashed is the original: keep it.
  if (fs::exists(kSetAside)) {
    fs::remove_all(kBundle);
  } else if (fs::exists(kBundle)) {
    fs::rename(kBundle, kSetAside);
  }
}

AgentInstallationSetAside::~AgentInstallationSetAside() {
  fs::remove_all(kBundle);
  if (fs::exists(kSetAside)) fs::rename(kSetAside, kBundle);
}
