#include "TallicorDocuments.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "Files/FileErrors.h"
#include "testing/FileContents.h"
#include "testing/TemporaryDirectory.h"

namespace {

// Whatever stands at a document's name that is no regular file is refused
// before anything is read through it: a link's target keeps its access time,
// a pipe without a writer is not waited on.
TEST(ParseDocumentFileTest, OnlyARegularFileIsReadNeverThroughALink) {
  const TemporaryDirectory directory;
  const Canary canary(directory / "canary.xml", "<r>outside</r>");
  const std::string path = directory / "document.xml";
  for (const Planted kind : {Planted::kLink, Planted::kPipe, Planted::kDevice,
                             Planted::kEmptyFolder, Planted::kFolder}) {
    SCOPED_TRACE(PlantedName(kind));
    if (!Plant(kind, path, canary.Path())) continue;  // a device needs root
    XMLTreeParserPL parser;
    EXPECT_THROW(ParseDocumentFile(MakeFileLocation(path.c_str()), parser), NotAFileError);
    EXPECT_EQ(parser.rootElement, nullptr);
    EXPECT_TRUE(canary.Untouched());
    std::filesystem::remove_all(path);
  }
  XMLTreeParserPL parser;
  ParseDocumentFile(MakeFileLocation(canary.Path().c_str()), parser);
  ASSERT_NE(parser.rootElement, nullptr);
  EXPECT_EQ(parser.rootElement->text, "outside");
}

// A document changed by someone else between the moment its length is
// checked against the bound and the moment it is read: the length checked
// is the most that is ever parsed.
TEST(ParseDocumentFileTest, WhatIsParsedIsTheDocumentWhoseLengthWasChecked) {
  const std::string document = "<r>first</r>";
  const struct {
    const char* change;
    std::function<void(const std::string& path)> make;
    const char* outcome;
    bool cutShort;
  } cases[] = {
      {"none", [](const std::string&) {}, "parsed", false},
      {"a second root appended",
       [](const std::string& path) {
         std::ofstream(path, std::ios::binary | std::ios::app) << "<r>grown</r>";
       },
       "ExchangeDocumentTooLarge", false},
      {"grown past the bound",
       [](const std::string& path) {
         // Sparse: costs no disk.
         ASSERT_EQ(truncate(path.c_str(), kLargestExchangeDocument + 1), 0);
       },
       "ExchangeDocumentTooLarge", false},
      {"cut short", [](const std::string& path) { ASSERT_EQ(truncate(path.c_str(), 5), 0); },
       "FileReadingLoopEndOfFileError", true},
  };
  TemporaryDirectory directory;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    const std::string path = directory.WriteFile("document.xml", document);
    XMLTreeParserPL parser;
    uint64_t checked = 0;
    std::string outcome = "parsed";
    try {
      ParseDocumentFile(MakeFileLocation(path.c_str()), parser, [&](uint64_t length) {
        checked = length;
        c.make(path);
      });
    } catch (const ExchangeDocumentTooLarge&) {
      outcome = "ExchangeDocumentTooLarge";
    } catch (const FileReadingLoopEndOfFileError&) {
      outcome = "FileReadingLoopEndOfFileError";
    }
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(checked, document.size());
    if (outcome == "parsed") {
      ASSERT_NE(parser.rootElement, nullptr);
    }
    // Nothing beyond the length checked was parsed: a second root would
    // have replaced the first one's text.
    if (parser.rootElement != nullptr && !c.cutShort) {
      EXPECT_EQ(parser.rootElement->text, "first");
    }
  }
}

TEST(FormatToStringPLTest, DecimalDigits) {
  EXPECT_STREQ(FormatToStringPL(0u), "0");
  EXPECT_STREQ(FormatToStringPL(4294967295u), "4294967295");
  EXPECT_STREQ(FormatToStringPL(0), "0");
  EXPECT_STREQ(FormatToStringPL(-22), "-22");
  EXPECT_STREQ(FormatToStringPL(INT_MAX), "2147483647");
  EXPECT_STREQ(FormatToStringPL(INT_MIN), "-2147483648");
}

}  // namespace
