// Objects made under a name no other entry of their directory has: the
// system chooses six characters and creates the object in the same step
// (mkstemp, mkdtemp), so that no other process can take the name between.
#ifndef KVE_FILES_MAC_UNIQUE_FILES_H
#define KVE_FILES_MAC_UNIQUE_FILES_H

#include "Files/Mac/FileLocation.h"

namespace MacintoshPlatform {

enum class UniqueObject {
  kFile,       // empty, readable and writable by its owner only
  kDirectory,  // empty, usable by its owner only
};

// Makes the object called prefix (null for none) and six characters in
// directory, and returns its location. FullPathFailed when the directory's
// path, "/", the prefix, the six characters and a zero byte take more than
// 1024 bytes; IllegalFileName for a prefix holding "/", which would put the
// object somewhere else; the name errors of FileName for a prefix no name
// can carry; CreateUniqueFileLocationFailed when the system cannot make the
// object (a missing directory, say).
FileLocation CreateUniqueObject(const FileLocation& directory, const char* prefix,
                                UniqueObject kind);

}  // namespace MacintoshPlatform

#endif
