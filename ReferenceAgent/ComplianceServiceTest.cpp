// The agent's answers, request by request, over a data folder of two sites
// made for each test. Evaluations run on their real worker thread; the tests
// wait for them through the service, never by sleeping.
#include "ComplianceService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "AgentPaths.h"
#include "testing/TemporaryDirectory.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr char kSiteURL[] = "http://kve.example.com/gather?id=1";
constexpr char kOtherSiteURL[] = "http://kve.example.com/gather?id=2";
constexpr auto kPatience = std::chrono::seconds(20);

std::string Document(const std::vector<std::string>& designators, const std::string& path) {
  std::string text = "<ComplianceDocument Version=\"1.0\">\n";
  for (const std::string& designator : designators) {
    text += "<Item Designator=\"" + designator + "\"><Description>about " + designator +
            "</Description><FileExists Path=\"" + path + "\"/></Item>\n";
  }
  return text + "</ComplianceDocument>\n";
}

struct Answer {
  int32_t state;
  int32_t error;
  int32_t percent;
  std::vector<std::string> designators;
};

class ComplianceServiceTest : public ::testing::Test {
 protected:
  ComplianceServiceTest() {
    WriteDocument("site", "Alpha.xml", Document({"A-1", "A-2"}, data_.Path()));
    WriteDocument("site", "Beta.xml", Document({"B-1", "A-2"}, data_ / "missing"));
    WriteDocument("site", "notes.txt", "not a document");
    WriteDocument("broken", "Good.xml", Document({"G-1"}, data_.Path()));
    WriteDocument("broken", "Bad.xml", "<ComplianceDocument><Item Designator=\"X\">");
    config_.sites = {{"site", kSiteURL}, {"broken", kOtherSiteURL}};
  }

  void WriteDocument(const std::string& site, const std::string& name, const std::string& text) {
    const std::string folder = site + "/" + kSiteComplianceFolderName;
    std::filesystem::create_directories(data_ / folder);
    data_.WriteFile(folder + "/" + name, text);
  }

  ComplianceService& Service() {
    if (!service_) {
      service_ = std::make_unique<ComplianceService>(
          config_, data_.Path(), [this](const std::string& line) { reports_.push_back(line); });
    }
    return *service_;
  }

  void Open(const std::string& url, const std::string& document, unsigned int flags = 0) {
    const TallicorResponse response =
        Service().Answer(CreateComplianceRequestOpen(url.c_str(), document.c_str(), flags));
    EXPECT_EQ(response.type, TallicorType::Open);
    EXPECT_EQ(response.GetComplianceCount(), 0u);
  }

  Answer Progress() {
    const TallicorResponse response = Service().Answer(CreateComplianceRequestProgress());
    EXPECT_EQ(response.type, TallicorType::Progress);
    Answer answer{response.progressState, response.progressError, response.progressPercent, {}};
    for (unsigned int i = 0; i < response.GetComplianceCount(); ++i) {
      answer.designators.emplace_back(response[i].designator);
    }
    return answer;
  }

  // The answer once the evaluation under way has finished.
  Answer Finally() {
    EXPECT_TRUE(Service().WaitForEvaluation(kPatience));
    return Progress();
  }

  void Close() {
    EXPECT_EQ(Service().Answer(CreateComplianceRequestClose()).type, TallicorType::Close);
  }

  static void ExpectError(const Answer& answer, int32_t error) {
    EXPECT_EQ(answer.state, 2);
    EXPECT_EQ(answer.error, error);
    EXPECT_TRUE(answer.designators.empty());
  }

  TemporaryDirectory data_;
  AgentConfig config_;
  std::vector<std::string> reports_;
  std::unique_ptr<ComplianceService> service_;
};

TEST_F(ComplianceServiceTest, EvaluatesTheNamedDocumentAndKeepsItsResultsUntilClosed) {
  Open(kSiteURL, "Beta.xml");
  const Answer done = Finally();
  EXPECT_EQ(done.state, 1);
  EXPECT_EQ(done.error, 0);
  EXPECT_THAT(done.designators, ElementsAre("B-1", "A-2"));
  EXPECT_THAT(Progress().designators, ElementsAre("B-1", "A-2")) << "asked again";

  const TallicorResponse response = Service().Answer(CreateComplianceRequestProgress());
  const TallicorResponseItemView item = response[0];
  EXPECT_EQ(item.result, "Fail");
  EXPECT_EQ(item.resultType, "boolean");
  EXPECT_EQ(item.description, "about B-1");
  EXPECT_THAT(item.comment, HasSubstr("does not exist"));
  EXPECT_FALSE(item.evaluationTime.empty());
  EXPECT_EQ(item.evaluationTime.find_first_not_of("0123456789"), std::string::npos)
      << item.evaluationTime;

  Close();
  ExpectError(Progress(), kNotAvailableRightNow);
}

TEST_F(ComplianceServiceTest, FailuresOfTheOpenRequestAreToldByProgress) {
  const struct {
    const char* url;
    const char* document;
    unsigned int flags;
    int32_t error;
  } cases[] = {
      {"http://kve.example.com/gather?id=3", "Alpha.xml", 0, kUnknownSite},
      {"", "", 0, kUnknownSite},
      {kSiteURL, "Gamma.xml", 0, kMissingDocument},
      {kSiteURL, "notes.txt", 0, kMissingDocument},
      {kSiteURL, "../site/__Compliance/Alpha.xml", 0, kMissingDocument},
      {kSiteURL, "Z-9", kFlagDesignatorHint, kMissingDocument},
      {kOtherSiteURL, "Bad.xml", 0, kMalformedDocument},
      {kOtherSiteURL, "", kFlagEvaluateAll, kMalformedDocument},
      {kOtherSiteURL, "G-1", kFlagDesignatorHint, kMalformedDocument},
  };
  ExpectError(Progress(), kNotAvailableRightNow);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.url) + " " + c.document + " " + std::to_string(c.flags));
    Open(c.url, c.document, c.flags);
    ExpectError(Progress(), c.error);
    ExpectError(Progress(), c.error);
    Close();
    ExpectError(Progress(), kNotAvailableRightNow);
  }
  // A broken document of one site spoils nothing else.
  Open(kOtherSiteURL, "Good.xml");
  EXPECT_THAT(Finally().designators, ElementsAre("G-1"));
  ASSERT_EQ(reports_.size(), 1u) << "one report at the first gather";
  EXPECT_THAT(reports_[0], HasSubstr("broken/Bad.xml: the document ends inside <Item>"));
}

TEST_F(ComplianceServiceTest, FlagsPickTheItemsAndWhenToGather) {
  // Items of several documents carry their document's name.
  Open(kSiteURL, "ignored", kFlagEvaluateAll);
  EXPECT_THAT(Finally().designators,
              ElementsAre("Alpha.xml/A-1", "Alpha.xml/A-2", "Beta.xml/B-1", "Beta.xml/A-2"))
      << "documents by name";
  Open(kSiteURL, "A-2", kFlagDesignatorHint);
  EXPECT_THAT(Finally().designators, ElementsAre("Alpha.xml/A-2", "Beta.xml/A-2"));
  Open(kSiteURL, "A-2", kFlagDesignatorHint | kFlagEvaluateAll | kFlagIdlePriority);
  EXPECT_THAT(Finally().designators, ElementsAre("Alpha.xml/A-2", "Beta.xml/A-2"));

  // Documents changed on disk count from the next gather on.
  WriteDocument("site", "Alpha.xml", Document({"A-3"}, data_.Path()));
  WriteDocument("site", "Gamma.xml", Document({"C-1"}, data_.Path()));
  Open(kSiteURL, "Alpha.xml");
  EXPECT_THAT(Finally().designators, ElementsAre("A-1", "A-2"));
  Open(kSiteURL, "Gamma.xml");
  ExpectError(Progress(), kMissingDocument);
  Open(kSiteURL, "Gamma.xml", kFlagGather);
  EXPECT_THAT(Finally().designators, ElementsAre("C-1"));
  Open(kSiteURL, "Alpha.xml");
  EXPECT_THAT(Finally().designators, ElementsAre("A-3"));
}

TEST_F(ComplianceServiceTest, ReportsTheShareDoneWhileWorkingAndANewOpenAbandonsIt) {
  config_.itemPauseMilliseconds = 60000;  // never waited out: Close and Open cut it short
  Open(kSiteURL, "Alpha.xml");
  Answer working = Progress();
  for (const auto deadline = std::chrono::steady_clock::now() + kPatience;
       working.percent == 0 && std::chrono::steady_clock::now() < deadline; working = Progress()) {
    std::this_thread::yield();
  }
  EXPECT_EQ(working.state, 3);
  EXPECT_EQ(working.percent, 50) << "one item of two";
  EXPECT_TRUE(working.designators.empty());

  Open(kSiteURL, "A-1", kFlagDesignatorHint);
  EXPECT_THAT(Finally().designators, ElementsAre("Alpha.xml/A-1"))
      << "a single item needs no pause";
}

}  // namespace
