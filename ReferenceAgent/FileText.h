// Reading the agent's own files and the machine's files its checks look at:
// whole regular files of bounded size, and their lines.
#ifndef KVE_REFERENCE_AGENT_FILE_TEXT_H
#define KVE_REFERENCE_AGENT_FILE_TEXT_H

#include <cstddef>
#include <functional>
#include <string>

#include "Text/DebuggableException.h"

// The message says which file and why, ready to be shown to a person.
class FileTextError : public ExceptionPL {
 public:
  explicit FileTextError(const std::string& message) : ExceptionPL(message.c_str()) {}
};

// The bytes of the regular file at path (links followed). Anything else (a
// pipe, a device, a socket) is refused without being opened, so this never
// waits for a writer. Throws FileTextError when it cannot be opened or read,
// is no regular file, or
// holds more than maximumSize bytes. Files whose size the kernel reports as 0
// (those below /proc) are read to their end all the same.
std::string ReadRegularFile(const std::string& path, size_t maximumSize);

// Calls visit with each line of text and its number (from 1) until visit
// returns false. Line breaks are LF, CR LF or a lone CR; a last line without
// a break counts, an empty text has no lines.
void ForEachLine(const std::string& text,
                 const std::function<bool(size_t number, const std::string& line)>& visit);

// Makes the folder at path exist, with the folders above it (mode 0755
// before the file-creation mask). Throws FileTextError.
void MakeDirectories(const std::string& path);

// The strerror text for an errno value, in English whatever the locale.
std::string SystemErrorText(int error);

#endif
