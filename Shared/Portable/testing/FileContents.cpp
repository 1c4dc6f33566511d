#include "testing/FileContents.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool Present(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
