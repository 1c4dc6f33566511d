/*
 * Writes, reads and removes the request document that the tool and the agent exchange through a
 * shared directory. Writing goes through a temporary file that is then moved into place, and a
 * failed write throws. Reading parses the whole file, and only a complete document under the
 * request root yields a request; any failure reports false. Removal retries through the file
 * layer.
 */
#include "TallicorRequestIO.h"

#include "Files/FileLocation.h"
#include "Files/FileOperations.h"
#include "Files/Mac/MacFileInfo.h"
#include "Platform/SystemPaths.h"
#include "TallicorDocuments.h"

const char* const xTagTallicorRequestDocRoot = "KVETallicorRequest";
const char* const xTagTallicorRequestDocVersion = "Version";
const char* const xDatTallicorRequestDocVersion = "1.0";
const char* const xTagTallicorRequestType = "RequestType";
const char* const xTagTallicorRequestURL = "RequestURL";
const char* const xTagTallicorRequestDOC = "RequestDOC";
const char* const xTagTallicorRequestFlags = "RequestFlags";

namespace {

constexpr char kTemporaryName[] = "requestTemp.xml";
constexpr char kRequestName[] = "request.xml";

void WriteRequestChildren(XMLWriterPL& writer, const TallicorRequest& request) {
  const char* const typeText = TallicorTypeText(request.type);
  // A type with no text, such as a value outside the enum, writes the root with no children.
  if (typeText == nullptr) return;
  WriteTextElement(writer, xTagTallicorRequestType, ConstData(typeText));
  // Close and Progress requests carry only their type.
  if (request.type != Open) return;
  WriteTextElement(writer, xTagTallicorRequestURL, ConstData(request.url));
  WriteTextElement(writer, xTagTallicorRequestDOC, ConstData(request.document));
  WriteTextElement(writer, xTagTallicorRequestFlags,
                   FormatToStringPL(static_cast<unsigned int>(request.flags)));
}

// The request a complete document under the request root names; false for
// any other document.
bool RequestFromTree(const XMLTreeParserPL& parser, TallicorRequest& request) {
  const XMLElementPL* const root = CompleteRoot(parser);
  if (root == nullptr || root->name != xTagTallicorRequestDocRoot) return false;
  // A missing or unrecognised RequestType leaves Progress. Later children of the same name replace
  // earlier ones, and unknown children are ignored.
  TallicorType type = Progress;
  std::string url;
  std::string document;
  uint32_t flags = 0;
  for (const XMLElementPL& child : root->GetElementList()) {
    if (child.name == xTagTallicorRequestType) {
      TallicorTypeFromText(child.text, type);
    } else if (child.name == xTagTallicorRequestURL) {
      url = child.text;
    } else if (child.name == xTagTallicorRequestDOC) {
      document = child.text;
    } else if (child.name == xTagTallicorRequestFlags) {
      // As the tests show, " +12xyz" reads as 12 and values beyond 32 bits are held at 4294967295.
      flags = ReadLikeStrtoul(child.text);
    }
  }
  // Built anew, so that a close or progress request carries nothing else.
  switch (type) {
    case Open:
      request = CreateComplianceRequestOpen(url.c_str(), document.c_str(), flags);
      break;
    case Close:
      request = CreateComplianceRequestClose();
      break;
    case Progress:
      request = CreateComplianceRequestProgress();
      break;
  }
  // request is written only in the switch above, so every false return leaves it untouched.
  return true;
}

}  // namespace

FileLocation RequestDir() {
  // Once made, later calls return the stored location without touching the file system.
  static FileLocation location;
  static bool made = false;
  if (!made) {
    location = MakeFileLocation(kAgentRequestDirectoryPath);
    DirectoryCreatingInfo info;
    info.catalog.permissions = kExchangeDirectoryMode;
    info.which = MacintoshPlatform::CatalogInfo::kPermissions;
    ForceDirectoryExistence(location, info);
    made = true;  // only now: a failed attempt is made again in full next time
  }
  return location;
}

void TallicorRequestIOWrite(const TallicorRequest& request) {
  const FileLocation directory = RequestDir();
  const FileLocation temporary(directory, kTemporaryName);
  const FileLocation target(directory, kRequestName);
  const DocumentRoot root = {xTagTallicorRequestDocRoot, xTagTallicorRequestDocVersion,
                             xDatTallicorRequestDocVersion};
  // The lambda writes only the root's children; the declaration and the root element with its
  // Version attribute come from root.
  if (!WriteDocumentThroughTemporary(temporary, target, root, [&](XMLWriterPL& writer) {
        WriteRequestChildren(writer, request);
      })) {
    throw TallicorRequestIOWriteFailure();
  }
}

FileLocation TallicorRequestFile() { return FileLocation(RequestDir(), kRequestName); }

bool TallicorRequestExists() {
  return MacintoshPlatform::MacFileInfo(TallicorRequestFile()).Exists();
}

bool TallicorRequestIORead(TallicorRequest& request) {
  const FileLocation file = TallicorRequestFile();
  if (!MacintoshPlatform::MacFileInfo(file).Exists()) return false;
  XMLTreeParserPL parser;
  try {
    ParseDocumentFile(file, parser);
  } catch (...) {
    // Whatever went wrong while opening, reading or parsing: no request.
    return false;
  }
  return RequestFromTree(parser, request);
}

void TallicorRequestIORelease() {
  ForceNonexistenceWithRetry(TallicorRequestFile(), FileRetryLog());
}
