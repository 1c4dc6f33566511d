/*
 * Creates a uniquely named directory under TMPDIR or /tmp and stores its canonical path; the
 * destructor removes the whole tree, and WriteFile puts test files inside it.
 */
#include "testing/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

std::string TemporaryRoot() {
  const char* tmpdir = std::getenv("TMPDIR");
  struct stat status {};
  // An unset or empty TMPDIR, or one that is not a directory, falls back to /tmp.
  if (tmpdir != nullptr && *tmpdir != '\0' && stat(tmpdir, &status) == 0 &&
      S_ISDIR(status.st_mode)) {
    return tmpdir;
  }
  return "/tmp";
}

}  // namespace

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = TemporaryRoot() + "/kve-test-XXXXXX";
  // mkdtemp rewrites the XXXXXX in place, so it needs a writable, zero-terminated copy of the
  // pattern.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // The canonical path, so that tests can compare with paths the code makes.
  path_ = std::filesystem::canonical(buffer.data()).string();
}

TemporaryDirectory::~TemporaryDirectory() {
  // Errors are swallowed because a destructor must not throw.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryDirectory::WriteFile(const std::string& relative,
                                          const std::string& bytes) const {
  const std::string path = *this / relative;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  // A failed write records a test failure instead of throwing, and the path is returned either
  // way.
  EXPECT_TRUE(out) << "writing " << path;
  return path;
}
