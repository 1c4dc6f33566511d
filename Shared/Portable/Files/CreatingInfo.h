// What a new file or directory is given when it is made; see
// Files/Mac/CreatingInfo.h. The default value applies nothing.
#ifndef KVE_FILES_CREATING_INFO_H
#define KVE_FILES_CREATING_INFO_H

#include "Files/Mac/CreatingInfo.h"

class FileCreatingInfo : public MacintoshPlatform::FileCreatingInfo {};

class DirectoryCreatingInfo : public MacintoshPlatform::DirectoryCreatingInfo {};

#endif
