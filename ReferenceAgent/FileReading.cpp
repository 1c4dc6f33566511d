#include "FileReading.h"

#include <cerrno>

#include "Files/CurrentException.h"
#include "Files/FileErrors.h"
#include "Files/FileLocation.h"
#include "Files/ReadFile.h"
#include "Platform/ErrorText.h"

namespace {

// Why the read being handled failed. The file layer keeps conditions, not
// the system's error numbers, so the usual ones are worded as the system
// words them.
std::string WhyUnreadable(size_t maximumSize) {
  try {
    throw;
  } catch (const FileNotFoundError&) {
    return SystemErrorText(ENOENT);
  } catch (const DirectoryNotFoundError&) {
    return SystemErrorText(ENOTDIR);
  } catch (const FilePermissionError&) {
    return SystemErrorText(EACCES);
  } catch (const NotAFileError&) {
    return "not a regular file";
  } catch (const FileTooLargeError&) {
    return "longer than " + std::to_string(maximumSize) + " bytes";
  } catch (...) {
    return DescribeCurrentException();
  }
}

}  // namespace

std::string ReadRegularFile(const std::string& path, size_t maximumSize) {
  try {
    return ReadWholeFile(MakeFileLocation(path.c_str()), maximumSize);
  } catch (...) {
    throw FileReadError("cannot read " + path + ": " + WhyUnreadable(maximumSize));
  }
}
