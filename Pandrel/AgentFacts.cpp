#include "AgentFacts.h"

#include "Files/FileLocation.h"
#include "Files/Mac/MacFileInfo.h"
#include "Platform/DataGlue.h"
#include "Platform/DictionaryGlue.h"
#include "Platform/StringGlue.h"
#include "Platform/SystemPaths.h"
#include "Platform/URLGlue.h"
#include "Processes/ProcessQueries.h"

namespace {

// The version file holds something other than text or a number there.
class UnshownVersionValue {};

// The version as the field shows it: text as it is, a number in decimal.
std::string VersionText(CFTypeRef value) {
  if (const auto* text = PlatformCast<PlatformString>(value)) {
    return MakeString(text, StringEncoding::kUTF8, '?');
  }
  if (const auto* number = PlatformCast<PlatformNumber>(value)) {
    return number->IsInteger() ? std::to_string(number->IntegerValue())
                               : std::to_string(number->RealValue());
  }
  throw UnshownVersionValue();
}

}  // namespace

pid_t getPID() { return FindProcessWithName(kAgentProcessName); }

bool AgentInstallLocationExists() {
  return MacintoshPlatform::MacFileInfo(MakeFileLocation(kAgentBundlePath)).Exists();
}

std::string ReadAgentVersion() {
  const FileLocation versionFile = MakeFileLocation(kAgentVersionFilePath);
  const AutoCFData bytes = GetData(versionFile.URL());
  const AutoCFDictionary dictionary =
      DictionaryCreateFromXMLData(bytes.Get(), PropertyListMutability::kMutableContainersAndLeaves);
  return VersionText(GetDictionaryValue(dictionary.Get(), "CFBundleVersion"));
}
