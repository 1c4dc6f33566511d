// What a new file or directory is given when it is made, passed by value.
//
// The all-zero value applies nothing: the object gets the system's defaults
// (permissions from the process's file-creation mask, the current user as
// owner), which is what every caller here asks for.
#ifndef KVE_FILES_MAC_CREATING_INFO_H
#define KVE_FILES_MAC_CREATING_INFO_H

#include <sys/types.h>

#include <cstdint>

namespace MacintoshPlatform {

struct CatalogInfo {
  // Bits of which: the parts of the record to apply.
  static constexpr uint32_t kPermissions = 0x0001;

  mode_t permissions = 0;  // applied exactly, whatever the creation mask
};

class FileCreatingInfo {
 public:
  CatalogInfo catalog;
  uint32_t which = 0;
};

class DirectoryCreatingInfo {
 public:
  CatalogInfo catalog;
  uint32_t which = 0;
};

}  // namespace MacintoshPlatform

#endif
