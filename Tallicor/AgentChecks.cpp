#include "AgentChecks.h"

#include <string>

#include "Platform/DictionaryGlue.h"
#include "Platform/StringGlue.h"
#include "Platform/SystemPaths.h"
#include "Platform/URLGlue.h"
#include "Processes/ProcessQueries.h"
#include "WinVersion.h"
#include "tallicor/compliance.h"

namespace MacintoshPlatform {

namespace {

constexpr char kVersionKey[] = "CFBundleVersion";
constexpr char kMinimumAgentVersion[] = "8.2.377.0";
// The version text travels through a 20-byte zero-terminated buffer, so a
// longer text is refused even when it would parse.
constexpr size_t kLongestVersionText = 19;

// The version file's bytes; none when it cannot be read.
AutoCFData ReadVersionFile() {
  const AutoCFURL url = MakeURLFromFileSystemPath(
      MakeCFString(kAgentVersionFilePath, StringEncoding::kUTF8), URLPathStyle::kPOSIX, false);
  try {
    return GetData(url);
  } catch (const CFURLErrorCode&) {
    return AutoCFData();
  }
}

// The version text under the key; false when it is absent, no string, or
// longer than the buffer it must fit.
bool GetVersionText(CFDictionaryRef dictionary, std::string& text) {
  CFTypeRef value;
  try {
    value = GetDictionaryValue(dictionary, ConstData(kVersionKey));
  } catch (const CFDictionaryGetValueIfPresentFailed&) {
    return false;
  }
  const CFStringRef string = PlatformCast<PlatformString>(value);
  if (string == nullptr) return false;
  // A character UTF-8 cannot carry becomes a byte no version holds, so such
  // a text is refused as a whole rather than read up to that character.
  text = MakeString(string, StringEncoding::kUTF8, '?');
  if (text.size() > kLongestVersionText) return false;
  // Read as the zero-terminated text it would be in the buffer.
  text.resize(std::char_traits<char>::length(text.c_str()));
  return true;
}

}  // namespace

int IsInstalled() {
  const AutoCFData bytes = ReadVersionFile();
  if (!bytes) return COMPLIANCE_NOT_INSTALLED;
  const AutoCFDictionary dictionary =
      DictionaryCreateFromXMLData(bytes, PropertyListMutability::kMutableContainersAndLeaves);
  std::string text;
  if (!GetVersionText(dictionary, text)) return COMPLIANCE_UNUSABLE_VERSION;
  const WinVersion installed = WinVersionFromString(ConstData(text));
  const WinVersion minimum = WinVersionFromString(ConstData(kMinimumAgentVersion));
  return minimum > installed ? COMPLIANCE_UNUSABLE_VERSION : COMPLIANCE_SUCCESS;
}

bool IsConfigured() { return true; }

bool IsRunning() { return ExistsProcessWithName(kAgentProcessName); }

}  // namespace MacintoshPlatform
