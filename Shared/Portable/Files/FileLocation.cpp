/*
 * Implements the text entry points of FileLocation on the platform half. Texts are taken as UTF-8
 * POSIX paths, resolved below the current directory or below a base. A wildcard split separates a
 * last component holding * or ? from its directory. Ancestry compares canonical POSIX paths, and a
 * date is read from the first eight bytes of a name.
 */
#include "Files/FileLocation.h"

#include <cstring>

#include "Files/FileErrors.h"
#include "Platform/StringGlue.h"
#include "Streams/Transcoder.h"

const FileLocation& FileLocation::RequireNonEmpty() const {
  // Returning this object lets a caller check and use it in one expression, as EqualOrDescendant
  // does.
  if (IsEmpty()) throw EmptyFileLocationError();
  return *this;
}

FileLocation MakeFileLocation(const char* text) {
  if (text == nullptr) throw CFStringCreateError();
  return MakeFileLocation(ConstData(text));
}

FileLocation MakeFileLocation(ConstData text) {
  return MacintoshPlatform::MakeFileLocation(text, StringEncoding::kUTF8, URLPathStyle::kPOSIX);
}

FileLocation MakeFileLocation(UStringRef<UTF8> text) {
  return MakeFileLocation(ConstData(text.Start(), text.End()));
}

FileLocation MakeRelativeFileLocation(const FileLocation& base, const char* text) {
  const AutoCFString path = MakeCFString(text, StringEncoding::kUTF8);
  return FileLocation(
      MakeURLFromFileSystemPathRelativeToBase(path.Get(), URLPathStyle::kPOSIX, true, base.URL()));
}

FileLocation MakeRelativeFileLocation(const FileLocation& base, UStringRef<UTF8> text) {
  // The UTF-8 view need not end in a zero, so it is copied into a string to feed the const char*
  // overload.
  const std::string copy = EncodingCaster<std::string, UStringRef<UTF8>>::Cast(text);
  return MakeRelativeFileLocation(base, copy.c_str());
}

const char* MakeFileLocationWithWildcardUnix(const char* text, std::string& directoryText) {
  if (text == nullptr || *text == '\0') throw EmptyFileLocationError();
  const char* componentStart = text + std::strlen(text);
  bool wildcard = false;
  // Walks back from the terminating zero to just after the last "/", noting any wildcard on the
  // way. For "/tmp/a*" it stops at "a" with the flag set; for "/tmp/" it stops at once with the
  // flag clear.
  while (componentStart != text && componentStart[-1] != '/') {
    --componentStart;
    wildcard = wildcard || *componentStart == '*' || *componentStart == '?';
  }
  if (!wildcard) {
    directoryText = text;
    return nullptr;
  }
  directoryText.assign(text, componentStart);
  return componentStart;
}

const char* MakeFileLocationWithWildcard(const char* text, FileLocation& out) {
  std::string directoryText;
  const char* const pattern = MakeFileLocationWithWildcardUnix(text, directoryText);
  // If making the location throws, out is not assigned and keeps what it held. An empty directory
  // text, as from "*.log", throws here.
  out = MakeFileLocation(directoryText.c_str());
  return pattern;
}

// Walking up from candidate until ancestor or the root is met comes to the
// same as this comparison of the canonical paths, without making a location
// for every level.
bool EqualOrDescendant(const FileLocation& ancestor, const FileLocation& candidate) {
  const std::string& above = ancestor.RequireNonEmpty().POSIXPath();
  const std::string& below = candidate.RequireNonEmpty().POSIXPath();
  // The root needs its own case: "/" followed by a further "/" would match no path.
  if (below == above || ancestor.IsRoot()) return true;
  // The "/" after the prefix keeps "/variable" from counting as below "/var": the first four bytes
  // match, but the next one is "i".
  return below.size() > above.size() && below.compare(0, above.size(), above) == 0 &&
         below[above.size()] == '/';
}

bool IsDescendant(const FileLocation& ancestor, const FileLocation& candidate) {
  // Equal is asked only of two non-empty locations, since two empty ones are Equal. Empty ones go
  // on to EqualOrDescendant, which throws for them.
  if (!ancestor.IsEmpty() && !candidate.IsEmpty() && ancestor.Equal(candidate)) return false;
  return EqualOrDescendant(ancestor, candidate);
}

bool IsAbsolutePath(const char* text) { return text != nullptr && text[0] == '/'; }

void GetDateFromNameInFileLocation(const FileLocation& location, int& year, int& month, int& day) {
  const AutoUString<UTF8> name = location.Name().MakeUTF8String();
  if (name.Length() < 8) throw IllegalFileName();
  int d[8];
  for (int i = 0; i < 8; ++i) d[i] = static_cast<unsigned char>(name.Start()[i] - '0');
  year = d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3];
  month = d[4] * 10 + d[5];
  day = d[6] * 10 + d[7];
}
