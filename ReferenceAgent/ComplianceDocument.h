// The agent's compliance documents: a list of items, each with a designator,
// a description and one check against this machine.
//
//   <?xml version="1.0"?>
//   <ComplianceDocument Version="1.0">
//   	<Item Designator="SSH-2">
//   		<Description>Root cannot log in over SSH</Description>
//   		<FileContains Path="/etc/ssh/sshd_config" Pattern="^PermitRootLogin[[:blank:]]+no"/>
//   	</Item>
//   </ComplianceDocument>
//
// The checks and their attributes (all required, no others allowed):
//
//   FileExists        Path                 something exists at Path (a link counts)
//   FileAbsent        Path                 nothing exists at Path
//   FileModeAtMost    Path Mode            Path's permission bits lie within the
//                                          octal Mode (at most 07777)
//   FileOwner         Path User            Path is owned by User (name or number)
//   FileContains      Path Pattern         a line of the regular file Path matches
//                                          the POSIX extended regular expression
//                                          (at most 1024 bytes, no back-references,
//                                          repetitions that stay within bounds)
//   KernelValue       Key Value            /proc/sys/Key holds Value (runs of blanks
//                                          compare as one blank); Key is relative,
//                                          such as net/ipv4/ip_forward
//   ProcessRuns       Name                 a process with that short name runs
//   PackageInstalled  Name                 the Debian package is installed
//
// Paths are absolute paths on this machine. Designators are unique within a
// document. Anything else is refused with a message that says where.
#ifndef KVE_REFERENCE_AGENT_COMPLIANCE_DOCUMENT_H
#define KVE_REFERENCE_AGENT_COMPLIANCE_DOCUMENT_H

#include <string>
#include <variant>
#include <vector>

#include "Text/DebuggableException.h"

class ComplianceDocumentError : public ExceptionPL {
 public:
  explicit ComplianceDocumentError(const std::string& message) : ExceptionPL(message.c_str()) {}
};

struct FileExistsCheck {
  std::string path;
};
struct FileAbsentCheck {
  std::string path;
};
struct FileModeAtMostCheck {
  std::string path;
  unsigned int mode;  // 0 .. 07777
};
struct FileOwnerCheck {
  std::string path;
  std::string user;
};
struct FileContainsCheck {
  std::string path;
  std::string pattern;  // known to compile
};
struct KernelValueCheck {
  std::string key;
  std::string value;
};
struct ProcessRunsCheck {
  std::string name;  // 1 .. 15 bytes
};
struct PackageInstalledCheck {
  std::string name;  // a valid Debian package name, optionally with ":architecture"
};

using ComplianceCheck =
    std::variant<FileExistsCheck, FileAbsentCheck, FileModeAtMostCheck, FileOwnerCheck,
                 FileContainsCheck, KernelValueCheck, ProcessRunsCheck, PackageInstalledCheck>;

struct ComplianceItem {
  std::string designator;
  std::string description;
  ComplianceCheck check;
};

struct ComplianceDocument {
  std::vector<ComplianceItem> items;  // in document order
};

// Throws ComplianceDocumentError.
ComplianceDocument ParseComplianceDocument(const std::string& bytes);

#endif
