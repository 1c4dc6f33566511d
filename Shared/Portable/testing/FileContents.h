// Looking at and putting files from tests, with the plain system calls, so that what the
// code under test did is checked by other means than its own.
#ifndef KVE_TESTING_FILE_CONTENTS_H
#define KVE_TESTING_FILE_CONTENTS_H

#include <gtest/gtest.h>

#include <string>

// The bytes of the file at path; empty when it cannot be read.
std::string Content(const std::string& path);
// Whether anything is at path, a link that leads nowhere included.
bool Present(const std::string& path);
// Puts exactly bytes into the file at path, made or replaced.
void WriteBytes(const std::string& path, const std::string& bytes);

// A file that shows afterwards whether anything read or changed it: its
// access time is set far in the past, where any read moves it (relatime
// included), and its bytes are known.
class Canary {
 public:
  Canary(std::string path, std::string bytes);
  const std::string& Path() const { return path_; }
  // Its bytes and its access time are as they were made.
  ::testing::AssertionResult Untouched() const;

 private:
  std::string path_;
  std::string bytes_;
};

// What a test plants at a name where a document is to be: never a regular
// file.
enum class Planted { kLink, kPipe, kDevice, kEmptyFolder, kFolder };
// Its name, for a trace.
const char* PlantedName(Planted kind);
// Plants kind at path: a symbolic link to target; a pipe; a character device
// (the null device's numbers; needs root, false without it); an empty
// folder; a folder holding a link to target. False when it cannot be made.
bool Plant(Planted kind, const std::string& path, const std::string& target);

#endif
