// Feeds arbitrary bytes to the reference agent's compliance document reader.
// It may refuse them only with ComplianceDocumentError; what it accepts must
// hold only items that can be evaluated: a designator, unique in the
// document, and a check whose values passed their rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "ComplianceDocument.h"

namespace {

bool HasZeroByte(const std::string& text) { return text.find('\0') != std::string::npos; }

struct CheckIsUsable {
  bool operator()(const FileExistsCheck& check) const { return IsAbsolute(check.path); }
  bool operator()(const FileAbsentCheck& check) const { return IsAbsolute(check.path); }
  bool operator()(const FileModeAtMostCheck& check) const {
    return IsAbsolute(check.path) && check.mode <= 07777;
  }
  bool operator()(const FileOwnerCheck& check) const {
    return IsAbsolute(check.path) && !check.user.empty() && !HasZeroByte(check.user);
  }
  bool operator()(const FileContainsCheck& check) const {
    return IsAbsolute(check.path) && !HasZeroByte(check.pattern);
  }
  bool operator()(const KernelValueCheck& check) const {
    // Nothing that could climb out of /proc/sys: no empty, "." or ".." part.
    const std::string parts = "/" + check.key + "/";
    return !check.key.empty() && !HasZeroByte(check.key) && parts.find("//") == std::string::npos &&
           parts.find("/./") == std::string::npos && parts.find("/../") == std::string::npos;
  }
  bool operator()(const ProcessRunsCheck& check) const {
    return !check.name.empty() && check.name.size() <= 15 &&
           check.name.find('/') == std::string::npos;
  }
  bool operator()(const PackageInstalledCheck& check) const {
    return check.name.size() >= 2 && check.name[0] != '-' && !HasZeroByte(check.name);
  }

  static bool IsAbsolute(const std::string& path) {
    return !path.empty() && path[0] == '/' && !HasZeroByte(path);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    const ComplianceDocument document = ParseComplianceDocument(bytes);
    std::set<std::string> designators;
    for (const ComplianceItem& item : document.items) {
      if (item.designator.empty() || !designators.insert(item.designator).second) std::abort();
      if (!std::visit(CheckIsUsable(), item.check)) std::abort();
    }
  } catch (const ComplianceDocumentError&) {
  }
  return 0;
}
