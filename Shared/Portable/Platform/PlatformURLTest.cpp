/*
 * Table tests of the URL layer: canonical paths with and without a base, URL text for escaped and
 * plain characters with a round trip through the parser, and the texts the parser must refuse.
 */
#include "Platform/PlatformURL.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CanonicalPathTest, Table) {
  const std::string base = "/base/dir";
  struct Case {
    const char* path;
    const std::string* base;
    const char* expected;  // null: refused
  };
  const Case cases[] = {
      {"/", nullptr, "/"},
      {"/a/b", nullptr, "/a/b"},
      {"/a/b/", nullptr, "/a/b"},
      {"//a///b//", nullptr, "/a/b"},
      {"/a/./b/.", nullptr, "/a/b"},
      {"/a/b/../c", nullptr, "/a/c"},
      {"/a/..", nullptr, "/"},
      {"/../..", nullptr, "/"},
      {"/a/.../b", nullptr, "/a/.../b"},  // only "." and ".." are special
      {"/a b/\xC3\xA9", nullptr, "/a b/\xC3\xA9"},
      {"x/y", &base, "/base/dir/x/y"},
      {"../x", &base, "/base/x"},
      {"../../../x", &base, "/x"},
      {".", &base, "/base/dir"},
      {"/abs", &base, "/abs"},
      {"x", nullptr, nullptr},       // relative without a base
      {"", &base, nullptr},          // empty
      {"/a\xE9", nullptr, nullptr},  // not UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::optional<std::string> canonical = CanonicalPath(c.path, c.base);
    if (c.expected == nullptr) {
      EXPECT_FALSE(canonical.has_value());
    } else {
      ASSERT_TRUE(canonical.has_value());
      EXPECT_EQ(*canonical, c.expected);
    }
  }
  // Written with an explicit length because a C string would end at the 0 byte and never reach the
  // check.
  EXPECT_FALSE(CanonicalPath(std::string("/a\0b", 4), nullptr).has_value());
}

TEST(FileURLTextTest, EscapesAndRoundTrips) {
  struct Case {
    const char* path;
    bool isDirectory;
    const char* text;
  };
  const Case cases[] = {
      {"/", true, "file:///"},
      {"/", false, "file:///"},
      {"/tmp/a", false, "file:///tmp/a"},
      {"/tmp/a", true, "file:///tmp/a/"},
      {"/a b/%/?#/\xC3\xA9", false, "file:///a%20b/%25/%3F%23/%C3%A9"},
      {"/x-._~!$&'()*+,;=:@", false, "file:///x-._~!$&'()*+,;=:@"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Each path in the table is already canonical, as the PlatformURL constructor requires.
    const AutoRef<PlatformURL> url = MakePlatformObject<PlatformURL>(c.path, c.isDirectory);
    EXPECT_EQ(FileURLText(*url), c.text);
    const std::optional<ParsedFileURL> parsed = ParseFileURLText(c.text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->path, c.path);
    // The root's text always ends in "/", so it parses back as a directory even when it was made
    // as a file.
    EXPECT_EQ(parsed->isDirectory, c.isDirectory || url->IsRoot());
  }
}

TEST(ParseFileURLTextTest, AcceptsOnlyAbsoluteFileURLs) {
  // Scheme and host are matched without regard to case, and ".." is resolved after decoding.
  EXPECT_EQ(ParseFileURLText("FILE://localhost/a/../b")->path, "/b");
  EXPECT_EQ(ParseFileURLText("file://LocalHost/a%2fb")->path, "/a/b");
  const char* const refused[] = {
      "http://host/a", "file:/a",      "file://otherhost/a",
      "file://",       "file:///a?q",  "file:///a#f",
      "file:///a%2",   "file:///a%zz", "file:///a%00b",
      "file:///%E9",   "/a",           "",
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseFileURLText(text).has_value());
  }
}

}  // namespace
