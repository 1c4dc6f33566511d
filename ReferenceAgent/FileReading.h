// The agent's reads of its own files and of the files its checks look at,
// through the library's reader, with each failure worded for a person.
#ifndef KVE_REFERENCE_AGENT_FILE_READING_H
#define KVE_REFERENCE_AGENT_FILE_READING_H

#include <cstddef>
#include <string>

#include "Text/DebuggableException.h"

// "cannot read <path>: <why>", ready to be shown to a person.
class FileReadError : public ExceptionPL {
 public:
  explicit FileReadError(const std::string& message) : ExceptionPL(message.c_str()) {}
};

// The bytes of the regular file at path (links followed), as ReadWholeFile
// reads them: anything else is refused without being opened, so this never
// waits for a writer. Throws FileReadError when the file cannot be opened or
// read, is no regular file, or holds more than maximumSize bytes.
std::string ReadRegularFile(const std::string& path, size_t maximumSize);

#endif
