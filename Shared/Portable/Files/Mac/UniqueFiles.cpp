#include "Files/Mac/UniqueFiles.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "Files/FileErrors.h"
#include "Files/Mac/FileDescriptor.h"
#include "Platform/Interrupts.h"

namespace MacintoshPlatform {

namespace {

constexpr char kUniqueTail[] = "XXXXXX";

// Makes the object from the template text, which the system completes.
bool Make(std::vector<char>& name, const std::string& pattern, UniqueObject kind) {
  // The system writes into the template even when it fails, so every try
  // starts from the pattern again.
  const auto fill = [&] {
    name.assign(pattern.begin(), pattern.end());
    name.push_back('\0');
  };
  if (kind == UniqueObject::kFile) {
    const FileDescriptor file(RetryOnInterrupt([&] {
      fill();
      return ::mkostemp(name.data(), O_CLOEXEC);
    }));
    return file.IsOpen();
  }
  return RetryOnInterrupt([&] {
           fill();
           return ::mkdtemp(name.data());
         }) != nullptr;
}

}  // namespace

FileLocation CreateUniqueObject(const FileLocation& directory, const char* prefix,
                                UniqueObject kind) {
  const std::string& path = directory.POSIXPath();
  const std::string prefixText = prefix == nullptr ? std::string() : prefix;
  if (path.size() + 1 + prefixText.size() + sizeof kUniqueTail > FileLocation::kMaxPathSize) {
    throw FullPathFailed();
  }
  if (prefixText.find('/') != std::string::npos) throw IllegalFileName();
  // The name must make a location before anything is made for it. One too
  // long for a file name is a unique name that cannot be made.
  const std::string last = prefixText + kUniqueTail;
  try {
    (void)directory.Child(ConstData(last));
  } catch (const IllegalFileNameLength&) {
    throw CreateUniqueFileLocationFailed();
  }
  std::vector<char> name;
  if (!Make(name, path + "/" + last, kind)) throw CreateUniqueFileLocationFailed();
  const char* const made = name.data() + name.size() - 1 - last.size();
  return directory.Child(ConstData(made));
}

}  // namespace MacintoshPlatform
