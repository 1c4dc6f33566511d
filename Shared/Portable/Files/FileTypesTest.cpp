/*
 * Checks both lookups of the extension table. It compares TypeOfExtension, which needs the whole
 * text to be an extension, with FileName's type for the same text taken as a file name.
 */
#include "Files/FileTypes.h"

#include <gtest/gtest.h>

#include <string>

#include "Files/FileErrors.h"
#include "Files/FileName.h"

namespace {

TEST(FileTypesTest, ExtensionsOfTypes) {
  const struct {
    VelmarFileType type;
    const char* extension;
  } cases[] = {
      {AdviceFileTypes::Masthead(), ".tsm"},    {AdviceFileTypes::Pool(), ".tsg"},
      {AdviceFileTypes::Advice(), ".tsf"},      {AdviceFileTypes::HTML(), ".htm"},
      {AdviceFileTypes::Text(), ".txt"},        {AdviceFileTypes::Log(), ".log"},
      {AdviceFileTypes::BackLog(), ".bkg"},     {AdviceFileTypes::Inspector(), ".dylib"},
      {AdviceFileTypes::Notation(), ".dat"},    {AdviceFileTypes::Site(), ""},
      {AdviceFileTypes::Profile(), ""},         {AdviceFileTypes::Preferences(), ""},
      {AdviceFileTypes::Miscellany(), nullptr}, {static_cast<VelmarFileType>(0), nullptr},
  };
  // Value 0 lies outside the enumeration and, like Miscellany, has no row, so null is expected for
  // both.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<uint32_t>(c.type));
    const char* extension = AdviceFileTypes::ExtensionOfType(c.type);
    if (c.extension == nullptr) {
      EXPECT_EQ(extension, nullptr);
    } else {
      ASSERT_NE(extension, nullptr);
      EXPECT_STREQ(extension, c.extension);
    }
  }
  // Pins Miscellany's value at 13, one past the last type that has a row.
  EXPECT_EQ(static_cast<uint32_t>(AdviceFileTypes::Miscellany()), 13u);
}

TEST(FileTypesTest, TypesOfExtensionsAndNames) {
  const struct {
    const char* text;
    VelmarFileType ofExtension;  // the text as an extension
    VelmarFileType ofName;       // the text as a file name
  } cases[] = {
      {".LOG", VelmarFileType::Log, VelmarFileType::Log},
      {".Html", VelmarFileType::HTML, VelmarFileType::HTML},
      {".xyz", VelmarFileType::Miscellany, VelmarFileType::Miscellany},
      {"notes.TXT", VelmarFileType::Miscellany, VelmarFileType::Text},
      {"page.html", VelmarFileType::Miscellany, VelmarFileType::HTML},
      {"a.b.tsm", VelmarFileType::Miscellany, VelmarFileType::Masthead},
      {"lib.tsg.dylib", VelmarFileType::Miscellany, VelmarFileType::Inspector},
      {"x.bkg", VelmarFileType::Miscellany, VelmarFileType::BackLog},
      {"README", VelmarFileType::Miscellany, VelmarFileType::Miscellany},
      {"archive.", VelmarFileType::Miscellany, VelmarFileType::Miscellany},
      {"log", VelmarFileType::Miscellany, VelmarFileType::Miscellany},
  };
  // The expectations show a name typed by the part after its last dot: "lib.tsg.dylib" is an
  // Inspector, while "archive." and "log", which have no such part, fall to Miscellany.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AdviceFileTypes::TypeOfExtension(c.text), c.ofExtension);
    EXPECT_EQ(FileName(c.text).ExtensionType(), c.ofName);
  }
  // The empty text belongs to the Site row, the first row with an empty extension.
  EXPECT_EQ(AdviceFileTypes::TypeOfExtension(""), VelmarFileType::Site);
  // A FileName that holds no name is expected to throw rather than give Miscellany.
  EXPECT_THROW(FileName().ExtensionType(), IllegalFileName);
}

}  // namespace
