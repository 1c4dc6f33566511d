// Looking at and putting files from tests, with the plain system calls, so that what the
// code under test did is checked by other means than its own.
#ifndef KVE_TESTING_FILE_CONTENTS_H
#define KVE_TESTING_FILE_CONTENTS_H

#include <string>

// The bytes of the file at path; empty when it cannot be read.
std::string Content(const std::string& path);
// Whether anything is at path, a link that leads nowhere included.
bool Present(const std::string& path);
// Puts exactly bytes into the file at path, made or replaced.
void WriteBytes(const std::string& path, const std::string& bytes);

#endif
