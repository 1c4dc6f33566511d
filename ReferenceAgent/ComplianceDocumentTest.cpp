#include "ComplianceDocument.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <variant>

namespace {

using ::testing::HasSubstr;

std::string Document(const std::string& items) {
  return "<?xml version=\"1.0\"?>\r\n<ComplianceDocument Version=\"1.0\">\r\n" + items +
         "</ComplianceDocument>\r\n";
}

std::string Item(const std::string& designator, const std::string& check) {
  return "\t<Item Designator=\"" + designator +
         "\">\r\n\t\t<Description> What it is </Description>\r\n\t\t" + check + "\r\n\t</Item>\r\n";
}

const std::string kEveryCheck =
    Document(Item("A-1", "<FileExists Path=\"/etc/passwd\"/>") +
             Item("A-2", "<FileAbsent path=\"/etc/nologin\"></FileAbsent>") +
             Item("A-3", "<FileModeAtMost Path=\"/etc/shadow\" Mode=\"0640\"/>") +
             Item("A-4", "<FileOwner Path=\"/etc/passwd\" User=\"root\"/>") +
             Item("A-5",
                  "<FileContains Path=\"/etc/ssh/sshd_config\" "
                  "Pattern=\"^PermitRootLogin[[:blank:]]+no &amp; &lt;x&gt;\"/>") +
             Item("A-6", "<KernelValue Key=\"net/ipv4/ip_forward\" Value=\"0\"/>") +
             Item("A-7", "<ProcessRuns Name=\"cron\"/>") +
             Item("A-8", "<PackageInstalled Name=\"libc6:amd64\"/>"));

// One item of each kind: a kind missing from kEveryCheck fails the tests
// that read it.
constexpr size_t kCheckKinds = std::variant_size_v<ComplianceCheck>;

TEST(ComplianceDocumentTest, ReadsEveryKindOfCheckInDocumentOrder) {
  const ComplianceDocument document = ParseComplianceDocument(kEveryCheck);
  ASSERT_EQ(document.items.size(), kCheckKinds);
  EXPECT_EQ(document.items[0].designator, "A-1");
  EXPECT_EQ(document.items[0].description, "What it is") << "blanks around it are trimmed";
  EXPECT_EQ(std::get<FileExistsCheck>(document.items[0].check).path, "/etc/passwd");
  EXPECT_EQ(std::get<FileAbsentCheck>(document.items[1].check).path, "/etc/nologin")
      << "attribute names ignore case";
  const auto& mode = std::get<FileModeAtMostCheck>(document.items[2].check);
  EXPECT_EQ(mode.path, "/etc/shadow");
  EXPECT_EQ(mode.mode, 0640u);
  EXPECT_EQ(std::get<FileOwnerCheck>(document.items[3].check).user, "root");
  EXPECT_EQ(std::get<FileContainsCheck>(document.items[4].check).pattern,
            "^PermitRootLogin[[:blank:]]+no & <x>");
  const auto& kernel = std::get<KernelValueCheck>(document.items[5].check);
  EXPECT_EQ(kernel.key, "net/ipv4/ip_forward");
  EXPECT_EQ(kernel.value, "0");
  EXPECT_EQ(std::get<ProcessRunsCheck>(document.items[6].check).name, "cron");
  EXPECT_EQ(std::get<PackageInstalledCheck>(document.items[7].check).name, "libc6:amd64");

  EXPECT_TRUE(ParseComplianceDocument(Document("")).items.empty());
}

TEST(ComplianceDocumentTest, RefusesWhatItCannotEvaluateSayingWhere) {
  const struct {
    std::string document;
    const char* message;
  } cases[] = {
      {"", "no root element"},
      {"just text", "no root element"},
      {"<Compliance/>", "the root element is <Compliance>, not <ComplianceDocument>"},
      {Document("<Check/>"), "item 1: <Check> is no <Item>"},
      {Document(Item("A", "<FileExists Path=\"/a\"/>") +
                "<Item><Description/><FileExists Path=\"/b\"/></Item>"),
       "item 2: the item has no Designator"},
      {Document(
           "<Item Designator=\"A\" Weight=\"2\"><Description/><FileExists Path=\"/a\"/></Item>"),
       "item 1 (A): <Item> takes no attribute Weight"},
      {Document("<Item Designator=\"A\"><FileExists Path=\"/a\"/></Item>"),
       "item 1 (A): the item has no <Description>"},
      {Document(
           "<Item Designator=\"A\"><Description/><Description/><FileExists Path=\"/a\"/></Item>"),
       "the item has two descriptions"},
      {Document("<Item Designator=\"A\"><Description/></Item>"),
       "item 1 (A): the item has no check"},
      {Document("<Item Designator=\"A\"><Description/><FileExists Path=\"/a\"/><FileAbsent "
                "Path=\"/b\"/></Item>"),
       "the item has more than one check"},
      {Document(Item("A", "<RunScript Command=\"rm -rf /\"/>")),
       "<RunScript> is no description and no check"},
      {Document(Item("A", "<FileExists/>")), "<FileExists> needs the attribute Path"},
      {Document(Item("A", "<FileExists Path=\"/a\" Mode=\"0644\"/>")),
       "<FileExists> takes no attribute Mode"},
      {Document(Item("A", "<FileExists Path=\"etc/passwd\"/>")), "Path must be an absolute path"},
      {Document(Item("A", "<FileExists Path=\"/etc/&#x00;passwd\"/>")),
       "the attribute Path holds a zero byte"},
      {Document(Item("A", "<FileModeAtMost Path=\"/a\" Mode=\"0648\"/>")),
       "Mode must be an octal number"},
      {Document(Item("A", "<FileModeAtMost Path=\"/a\" Mode=\"17777\"/>")),
       "Mode must be at most 07777"},
      {Document(Item("A", "<FileModeAtMost Path=\"/a\" Mode=\"\"/>")),
       "Mode must be an octal number"},
      {Document(Item("A", "<FileOwner Path=\"/a\" User=\"\"/>")), "User must not be empty"},
      {Document(Item("A", "<FileContains Path=\"/a\" Pattern=\"(unclosed\"/>")),
       "Pattern is no regular expression"},
      {Document(Item("A", "<KernelValue Key=\"/proc/sys/x\" Value=\"0\"/>")),
       "Key must be a relative path"},
      {Document(Item("A", "<KernelValue Key=\"net/../../etc/shadow\" Value=\"0\"/>")),
       "Key must be a relative path"},
      {Document(Item("A", "<KernelValue Key=\"net//x\" Value=\"0\"/>")),
       "Key must be a relative path"},
      {Document(Item("A", "<ProcessRuns Name=\"a-name-longer-than-15\"/>")),
       "Name must be a process name"},
      {Document(Item("A", "<PackageInstalled Name=\"--admindir=/tmp\"/>")),
       "Name must be a Debian package name"},
      {Document(Item("A", "<PackageInstalled Name=\"OpenSSH\"/>")),
       "Name must be a Debian package name"},
      {Document(Item("A", "<PackageInstalled Name=\"libc6:\"/>")),
       "Name must be a Debian package name"},
      {Document(Item("A", "<FileExists Path=\"/a\"/>") + Item("A", "<FileExists Path=\"/b\"/>")),
       "item 2 (A): the designator appears twice"},
      {"<ComplianceDocument><Item Designator=\"A\"><Description>",
       "the document ends inside <Description>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    try {
      ParseComplianceDocument(c.document);
      ADD_FAILURE() << "accepted";
    } catch (const ComplianceDocumentError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.message));
    }
  }
}

// The system's compiler copies what a repetition repeats, so a short
// pattern can ask for more memory than there is; matching with a
// back-reference can take exponential time.
TEST(ComplianceDocumentTest, PatternsTooCostlyToCompileOrMatchAreRefused) {
  const auto check = [](const std::string& pattern) {
    std::string escaped;
    for (const char c : pattern)
      escaped += c == '"'   ? std::string("&quot;")
                 : c == '<' ? "&lt;"
                 : c == '&' ? "&amp;"
                            : std::string(1, c);
    return Document(Item("P", "<FileContains Path=\"/a\" Pattern=\"" + escaped + "\"/>"));
  };
  const struct {
    std::string pattern;
    const char* refusal;  // null: accepted
  } cases[] = {
      {"^([0-9]{1,3}\\.){3}[0-9]{1,3}$", nullptr},
      {"^[[:blank:]]*PermitRootLogin[[:blank:]]+(no|prohibit-password)", nullptr},
      {"[]|(+]{50}x", nullptr},
      {"(a{40}){50}", nullptr},
      {"a{2000}", nullptr},
      {"x{3,}\\{99999}", nullptr},
      {"a{2001}", "Pattern repeats too much"},
      {"a{1,2001}", "Pattern repeats too much"},
      {"(a{50}){50}", "Pattern repeats too much"},
      {"d" + std::string(11, '+'), "Pattern repeats too much"},
      {std::string(11, '(') + "a" + std::string(11, ')') + "+", nullptr},
      {"(((((((((((a)+)+)+)+)+)+)+)+)+)+)+", "Pattern repeats too much"},
      {"(a)\\1", "Pattern must not refer back to a group"},
      {std::string(1025, 'a'), "Pattern is longer than 1024 bytes"},
      {"a{2,1}", "Pattern is no regular expression"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    if (c.refusal == nullptr) {
      EXPECT_EQ(
          std::get<FileContainsCheck>(ParseComplianceDocument(check(c.pattern)).items[0].check)
              .pattern,
          c.pattern);
      continue;
    }
    try {
      ParseComplianceDocument(check(c.pattern));
      ADD_FAILURE() << "accepted";
    } catch (const ComplianceDocumentError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.refusal));
    }
  }
}

TEST(ComplianceDocumentTest, EveryCutShortDocumentIsRefused) {
  const std::string whole = kEveryCheck.substr(0, kEveryCheck.find_last_of('>') + 1);
  for (size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_THROW(ParseComplianceDocument(whole.substr(0, length)), ComplianceDocumentError);
  }
  EXPECT_EQ(ParseComplianceDocument(whole).items.size(), kCheckKinds);
}

}  // namespace
