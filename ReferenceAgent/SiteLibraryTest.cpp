// Gathering a site's documents from a small data directory: what counts as a
// document, what is passed over without being opened, and what is reported.
#include "SiteLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "AgentPaths.h"
#include "testing/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The one site every test subscribes to; the fixture's folder, Write and GatherAlpha all work
// under its compliance folder.
constexpr char kSite[] = "Alpha";
// A whole document of exactly one item, so every document that counts must parse to one item.
constexpr char kDocument[] =
    "<ComplianceDocument><Item Designator=\"A-1\"><Description>present</Description>"
    "<FileExists Path=\"/\"/></Item></ComplianceDocument>";

// Each test gets a fresh data directory in which Alpha's compliance folder already exists; a test
// that wants no folder removes it.
class SiteLibraryTest : public ::testing::Test {
 protected:
  SiteLibraryTest() : folder_(data_ / (std::string(kSite) + "/" + kSiteComplianceFolderName)) {
    fs::create_directories(folder_);
  }

  std::string Write(const std::string& name, const std::string& bytes) const {
    return data_.WriteFile(std::string(kSite) + "/" + kSiteComplianceFolderName + "/" + name,
                           bytes);
  }

  // Subscribes Alpha alone and returns the gather's problem lines, which are empty when every file
  // either counted or was passed over quietly.
  std::vector<std::string> GatherAlpha() { return library_.Gather({{kSite, "http://alpha"}}); }

  std::vector<std::string> GatheredNames() const {
    std::vector<std::string> names;
    for (const GatheredDocument& document : library_.Documents(kSite))
      names.push_back(document.name);
    return names;
  }

  // Declared before folder_ and library_, which are both built from its path: members are made in
  // declaration order, so moving it below them would use it before it exists.
  TemporaryDirectory data_;
  std::string folder_;
  SiteLibrary library_{data_.Path()};
};

TEST_F(SiteLibraryTest, OnlyRegularFilesNamedAsDocumentsCountInNameOrder) {
  Write("Zeta.xml", kDocument);
  Write("Beta.xml", kDocument);
  Write("notes.txt", kDocument);
  // These are passed over by name: a wrong suffix, the suffix in other case (the comparison is
  // exact), a name that is only the suffix, and a tab, which is below printable ASCII.
  Write("Upper.XML", kDocument);
  Write(".xml", kDocument);
  Write("Tab\tName.xml", kDocument);
  // These are passed over by kind: a folder, a link to nothing and a pipe are not regular files,
  // while the link to Beta.xml is followed and counts.
  fs::create_directory(folder_ + "/Folder.xml");
  fs::create_symlink(folder_ + "/Beta.xml", folder_ + "/Linked.xml");
  fs::create_symlink(folder_ + "/nowhere", folder_ + "/Dangling.xml");
  ASSERT_EQ(mkfifo((folder_ + "/Pipe.xml").c_str(), 0600), 0);

  // Opening a pipe for reading with no writer blocks, so a gather that takes a second or more
  // means the pipe was opened.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THAT(GatherAlpha(), IsEmpty());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1))
      << "the pipe was opened";
  // Plain byte order of the names: 'B' before 'L' before 'Z'.
  EXPECT_THAT(GatheredNames(), ElementsAre("Beta.xml", "Linked.xml", "Zeta.xml"));
  for (const GatheredDocument& document : library_.Documents(kSite)) {
    SCOPED_TRACE(document.name);
    ASSERT_TRUE(document.content.has_value());
    EXPECT_EQ(document.content->items.size(), 1u);
  }
}

TEST_F(SiteLibraryTest, ADocumentThatCannotBeUsedIsKeptWithItsProblemAndReported) {
  Write("Good.xml", kDocument);
  Write("Broken.xml", "<ComplianceDocument>");
  const std::vector<std::string> problems = GatherAlpha();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems[0], HasSubstr("Alpha/Broken.xml: "));
  // Broken.xml stays among the documents, without content, and sorts before Good.xml, so it is at
  // index 0 below.
  EXPECT_THAT(GatheredNames(), ElementsAre("Broken.xml", "Good.xml"));
  EXPECT_FALSE(library_.Documents(kSite)[0].content.has_value());
  EXPECT_EQ(problems[0], std::string("Alpha/Broken.xml: ") + library_.Documents(kSite)[0].problem);
}

// The bound is stated where the document is refused: the agent's log shows
// the problem line as it stands.
TEST_F(SiteLibraryTest, ADocumentBeyondTheBoundIsRefusedNamingTheBound) {
  // The bound plus one byte is the smallest size refused; the expected line is the site, the name,
  // then the reading error's own text with the bound in it.
  const std::string huge = Write("Huge.xml", "");
  // Sparse: the bytes cost no disk.
  ASSERT_EQ(truncate(huge.c_str(), kLargestComplianceDocument + 1), 0);
  EXPECT_THAT(GatherAlpha(), ElementsAre("Alpha/Huge.xml: cannot read " + huge + ": longer than " +
                                         std::to_string(kLargestComplianceDocument) + " bytes"));
}

// A missing folder is no problem, and a site never gathered answers with no documents rather than
// failing.
TEST_F(SiteLibraryTest, ASiteWithoutAFolderHasNoDocumentsAndNoProblem) {
  fs::remove_all(folder_);
  EXPECT_THAT(GatherAlpha(), IsEmpty());
  EXPECT_THAT(GatheredNames(), IsEmpty());
  EXPECT_THAT(library_.Documents("Unsubscribed"), IsEmpty());
}

TEST_F(SiteLibraryTest, AFolderThatCannotBeListedIsReportedAndTheOtherSitesGoOn) {
  Write("Kept.xml", kDocument);
  const std::string other = data_ / (std::string("Beta/") + kSiteComplianceFolderName);
  fs::create_directories(other);
  data_.WriteFile(std::string("Beta/") + kSiteComplianceFolderName + "/Other.xml", kDocument);
  // With no permissions the folder cannot be listed, except by a user such as root who reads
  // regardless; then the failure cannot be shown and the test is skipped.
  ASSERT_EQ(chmod(folder_.c_str(), 0), 0);
  if (access(folder_.c_str(), R_OK) == 0) {
    chmod(folder_.c_str(), 0700);
    GTEST_SKIP() << "permissions do not hold for this user";
  }
  const std::vector<std::string> problems =
      library_.Gather({{kSite, "http://alpha"}, {"Beta", "http://beta"}});
  // Permissions are given back before any assertion can end the test, so the temporary directory
  // can still be removed.
  chmod(folder_.c_str(), 0700);
  EXPECT_THAT(problems, ElementsAre(std::string("Alpha/") + kSiteComplianceFolderName +
                                    ": cannot be listed"));
  EXPECT_THAT(GatheredNames(), IsEmpty());
  // Beta comes after Alpha's failed listing and is still gathered, so one unlistable folder does
  // not stop the other sites.
  ASSERT_EQ(library_.Documents("Beta").size(), 1u);
  EXPECT_EQ(library_.Documents("Beta")[0].name, "Other.xml");
}

TEST_F(SiteLibraryTest, AFileWhereTheFolderShouldBeIsReported) {
  fs::remove_all(folder_);
  // A regular file where the folder should be fails to list, like an unreadable folder, rather
  // than counting as no folder.
  data_.WriteFile(std::string(kSite) + "/" + kSiteComplianceFolderName, "not a folder");
  EXPECT_THAT(GatherAlpha(), ElementsAre(HasSubstr(": cannot be listed")));
  EXPECT_THAT(GatheredNames(), IsEmpty());
}

TEST_F(SiteLibraryTest, AGatherReplacesWhatTheLastOneFound) {
  Write("First.xml", kDocument);
  GatherAlpha();
  fs::remove(folder_ + "/First.xml");
  Write("Second.xml", kDocument);
  // Documents answers from the last gather's copy, so the deleted First.xml is still listed until
  // Gather runs again.
  EXPECT_THAT(GatheredNames(), ElementsAre("First.xml"));
  GatherAlpha();
  EXPECT_THAT(GatheredNames(), ElementsAre("Second.xml"));
}

}  // namespace
