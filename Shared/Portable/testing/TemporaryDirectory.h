// A fresh directory for one test, removed with everything in it afterwards.
// Links inside are removed, never followed.
#ifndef KVE_TESTING_TEMPORARY_DIRECTORY_H
#define KVE_TESTING_TEMPORARY_DIRECTORY_H

#include <string>

class TemporaryDirectory {
 public:
  // Below TMPDIR when that names a directory, else below /tmp.
  TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  ~TemporaryDirectory();

  // The absolute path, without a "/" at the end.
  const std::string& Path() const { return path_; }
  // Path() + "/" + relative.
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

  // Writes bytes into the file at relative (made or replaced) and returns its path.
  std::string WriteFile(const std::string& relative, const std::string& bytes) const;

 private:
  std::string path_;
};

#endif
