// Open files and the readers and writers over them; see Files/Mac/FilePaths.h
// for the opening modes, the safe forms of every open and the errors.
#ifndef KVE_FILES_FILE_PATHS_H
#define KVE_FILES_FILE_PATHS_H

#include "Files/Mac/FilePaths.h"

class FileReadingPath : public MacintoshPlatform::FileReadingPath {
 public:
  using MacintoshPlatform::FileReadingPath::FileReadingPath;
  FileReadingPath() = default;
};

class FileWritingPath : public MacintoshPlatform::FileWritingPath {
 public:
  using MacintoshPlatform::FileWritingPath::FileWritingPath;
  FileWritingPath() = default;
};

class FileReader : public MacintoshPlatform::FileReader {
 public:
  using MacintoshPlatform::FileReader::FileReader;
  FileReader() = default;
};

class FileWriter : public MacintoshPlatform::FileWriter {
 public:
  using MacintoshPlatform::FileWriter::FileWriter;
  FileWriter() = default;
};

#endif
