// A place in the file system where a file or directory is or may be; see
// Files/Mac/FileLocation.h for what a location holds and its queries. Code
// outside the file layer uses this type and the functions below.
#ifndef KVE_FILES_FILE_LOCATION_H
#define KVE_FILES_FILE_LOCATION_H

#include <string>

#include "Files/FileName.h"
#include "Files/Mac/FileLocation.h"
#include "Text/ConstData.h"
#include "Text/UnicodeText.h"

class FileLocation : public MacintoshPlatform::FileLocation {
 public:
  using Base = MacintoshPlatform::FileLocation;
  using Base::Base;
  FileLocation() = default;
  // Implicit: the platform half hands out its own type, taken as this one.
  // NOLINTNEXTLINE(google-explicit-constructor)
  FileLocation(const Base& location) : Base(location) {}

  // This location; EmptyFileLocationError when it is empty. Every operation
  // that changes the file system checks its locations with it first.
  const FileLocation& RequireNonEmpty() const;

  // The navigation of the platform half, giving locations of this type.
  FileLocation Parent() const { return Base::Parent(); }
  template <class Name>
  FileLocation Child(const Name& name) const {
    return Base::Child(name);
  }
  template <class Name>
  FileLocation Sibling(const Name& name) const {
    return Base::Sibling(name);
  }
  FileLocation ResolveAliasFile() const { return Base::ResolveAliasFile(); }
};

// From a zero-terminated UTF-8 path text: an absolute text names that path, a
// relative one is taken below the current directory at the time of the call.
// CFStringCreateError for text that is not UTF-8, the URL-making error for an
// empty text.
FileLocation MakeFileLocation(const char* text);
FileLocation MakeFileLocation(ConstData text);
// UTF-8 is the encoding of paths here, so the bytes are taken as they are.
FileLocation MakeFileLocation(UStringRef<UTF8> text);
// An absolute text names that path; a relative one is taken below base.
FileLocation MakeRelativeFileLocation(const FileLocation& base, const char* text);
FileLocation MakeRelativeFileLocation(const FileLocation& base, UStringRef<UTF8> text);

// Splits a path whose last component may hold "*" or "?". With a wildcard
// there: directoryText is the text up to and including the last "/" (empty
// when there is none) and the result points at the pattern after it, inside
// text. Without one: directoryText is the whole text and the result is null.
// EmptyFileLocationError for a null or empty text.
const char* MakeFileLocationWithWildcardUnix(const char* text, std::string& directoryText);
// The same, with out set to the location of the directory text; an empty
// directory text makes no location (the URL-making error) and leaves out as
// it was.
const char* MakeFileLocationWithWildcard(const char* text, FileLocation& out);

// Whether candidate is ancestor or lies anywhere below it, by the paths
// alone (no link is resolved). EmptyFileLocationError for an empty one.
bool EqualOrDescendant(const FileLocation& ancestor, const FileLocation& candidate);
// The same, but false for two equal locations.
bool IsDescendant(const FileLocation& ancestor, const FileLocation& candidate);

bool IsAbsolutePath(const char* text);

// The first eight bytes of the location's name as year (4 digits), month and
// day (2 digits each), each digit taken as its byte minus "0" modulo 256,
// unchecked. IllegalFileName for a name shorter than 8 bytes of UTF-8.
void GetDateFromNameInFileLocation(const FileLocation& location, int& year, int& month, int& day);

#endif
