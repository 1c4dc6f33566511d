/*
 * Sets up the agent's sandbox for a test. Reset, which also runs at construction, empties the
 * request and response directories and installs the minimum agent version again. The helpers read
 * and write whole files as raw bytes.
 */
#include "ComplianceSandbox.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

ComplianceSandbox::ComplianceSandbox() { Reset(); }

void ComplianceSandbox::Reset() {
  for (const std::string& directory : {kRequestDirectory, kResponseDirectory}) {
    fs::create_directories(directory);
    for (const auto& entry : fs::directory_iterator(directory)) fs::remove_all(entry.path());
  }
  // Written again on every reset, so a version one test installed does not reach the next.
  WriteAgentVersion("8.2.377.0");
}

void WriteAgentVersion(const std::string& version) {
  fs::create_directories(fs::path(kAgentVersionFilePath).parent_path());
  WriteBytes(kAgentVersionFilePath,
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
             "\t<key>CFBundleVersion</key>\n\t<string>" +
                 version + "</string>\n</dict>\n</plist>\n");
}

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
