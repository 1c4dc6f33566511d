// The name of one entry inside its directory; see Files/Mac/FileName.h for
// its rules and operations.
#ifndef KVE_FILES_FILE_NAME_H
#define KVE_FILES_FILE_NAME_H

#include "Files/Mac/FileName.h"

class FileName : public MacintoshPlatform::FileName {
 public:
  using MacintoshPlatform::FileName::FileName;
  FileName() = default;
  // Implicit: the derived operations of the platform half give platform
  // names, taken as this type.
  // NOLINTNEXTLINE(google-explicit-constructor)
  FileName(const MacintoshPlatform::FileName& name) : MacintoshPlatform::FileName(name) {}
};

#endif
