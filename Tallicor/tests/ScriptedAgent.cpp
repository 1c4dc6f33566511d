// KVEAgent, the test build: a scripted stand-in for the agent, serving the
// request directory of this build's sandbox from the agent's side of the
// documents until it is killed.
//
//   KVEAgent <scenario>
//
// Every scenario answers Open and Close requests at once and differs in how
// it answers progress requests, or in how it fails to answer:
//   results        two progress reports (10 %, 60 %), then two items
//   echo           finished at once; one item naming the open request's
//                  url (designator), document (result) and flags (result type)
//   zero-items     finished at once, no items
//   empty-item     finished at once, one item with every text empty
//   error-22       the error -22 (results not available right now)
//   error-other    the error -37
//   unknown-state  a progress state that is none of finished, error, working
//   never-take     never takes a request
//   no-answer      takes the open request and never answers it
//   late-answer    takes the open request at once and answers it 5 s later;
//                  then as zero-items
//   request-root   answers the open request with a request document
//   truncated      answers the open request first with a response cut off
//                  in the middle, completed 1.5 s later; then as zero-items
//   dies-taking-progress
//                  takes the first progress request, starts writing its
//                  answer and is killed before it is done
//   stalls-on-progress
//                  never takes a progress request
//   oversized      answers the open request with a document one byte longer
//                  than the readers take (sparse: it costs no disk)
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "AgentErrorNumbers.h"
#include "Platform/MilliSecondSleep.h"
#include "Platform/SystemPaths.h"
#include "TallicorDocuments.h"
#include "TallicorRecords.h"
#include "TallicorRequestIO.h"
#include "TallicorResponseIO.h"
#include "tallicor/compliance.h"

namespace {

constexpr unsigned int kPollMilliseconds = 10;
constexpr unsigned int kLateAnswerMilliseconds = 5000;
constexpr unsigned int kCompletionMilliseconds = 1500;
// An error number that no agent's list names, which callers pass on as it is.
constexpr int kUnlistedError = -37;
// A progress state beside finished (1), error (2) and working (3).
constexpr int kUnknownProgressState = 7;

const std::string kResponseFile = std::string(kAgentResponseDirectoryPath) + "/response.xml";
const std::string kResponseTemporaryFile =
    std::string(kAgentResponseDirectoryPath) + "/responseTemp.xml";

TallicorResponse Finished() {
  TallicorResponse response(Progress);
  response.progressState = COMPLIANCE_PROGRESS_FINISHED;
  return response;
}

TallicorResponse Working(int percent) {
  TallicorResponse response(Progress);
  response.progressState = COMPLIANCE_PROGRESS_WORKING;
  response.progressPercent = percent;
  return response;
}

TallicorResponse Failed(int error) {
  TallicorResponse response(Progress);
  response.progressState = COMPLIANCE_PROGRESS_ERROR;
  response.progressError = error;
  return response;
}

class Agent {
 public:
  explicit Agent(std::string scenario) : scenario_(std::move(scenario)) {}

  bool Knows() const {
    for (const char* known :
         {"results", "echo", "zero-items", "empty-item", "error-22", "error-other", "unknown-state",
          "never-take", "no-answer", "late-answer", "request-root", "truncated",
          "dies-taking-progress", "stalls-on-progress", "oversized"}) {
      if (scenario_ == known) return true;
    }
    return false;
  }

  [[noreturn]] void Serve() {
    for (;;) {
      TallicorRequest request = CreateComplianceRequestProgress();
      if (scenario_ != "never-take" && TallicorRequestIORead(request) && Takes(request)) {
        Take(request);
      }
      MilliSecondSleep(kPollMilliseconds);
    }
  }

 private:
  bool Takes(const TallicorRequest& request) const {
    return request.type != Progress || scenario_ != "stalls-on-progress";
  }

  // The response is in place before the request goes: the tool reads it as
  // soon as it sees the request gone.
  void Take(const TallicorRequest& request) {
    switch (request.type) {
      case Open:
        TakeOpen(request);
        return;
      case Progress:
        if (scenario_ == "dies-taking-progress") DieTaking();
        Answer(ProgressAnswer());
        return;
      case Close:
        Answer(TallicorResponse(Close));
        return;
    }
  }

  void TakeOpen(const TallicorRequest& request) {
    open_ = request;
    if (scenario_ == "no-answer") {
      TallicorRequestIORelease();
    } else if (scenario_ == "late-answer") {
      TallicorRequestIORelease();
      MilliSecondSleep(kLateAnswerMilliseconds);
      TallicorResponseIOWrite(TallicorResponse(Open));
    } else if (scenario_ == "oversized") {
      WriteOversizedResponse();
      TallicorRequestIORelease();
    } else if (scenario_ == "request-root") {
      WriteRequestRootResponse();
      TallicorRequestIORelease();
    } else if (scenario_ == "truncated") {
      std::ofstream(kResponseFile, std::ios::binary | std::ios::trunc)
          << "<?xml version=\"1.0\"?>\r\n<KVETallicorResponse Version=\"1.0\">\r\n"
             "\t<ResponseType>Open</ResponseType>\r\n</KVETall";
      TallicorRequestIORelease();
      MilliSecondSleep(kCompletionMilliseconds);
      TallicorResponseIOWrite(TallicorResponse(Open));
    } else {
      Answer(TallicorResponse(Open));
    }
  }

  TallicorResponse ProgressAnswer() {
    ++progressCalls_;
    if (scenario_ == "results") {
      if (progressCalls_ == 1) return Working(10);
      if (progressCalls_ == 2) return Working(60);
      TallicorResponse response = Finished();
      response.Add("CIS-1.1", "Pass", "boolean", "1520", "Firewall is on & <enabled>",
                   "caf\xC3\xA9");
      response.Add("CIS-2.4", "Fail", "integer", "\xB5 7", "Screen lock > 5 min", "");
      return response;
    }
    if (scenario_ == "echo") {
      TallicorResponse response = Finished();
      response.Add(open_.url.c_str(), open_.document.c_str(), std::to_string(open_.flags).c_str(),
                   "0", "echo", "");
      return response;
    }
    if (scenario_ == "empty-item") {
      TallicorResponse response = Finished();
      response.Add(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
      return response;
    }
    if (scenario_ == "error-22") return Failed(kNotAvailableRightNow);
    if (scenario_ == "error-other") return Failed(kUnlistedError);
    if (scenario_ == "unknown-state") {
      TallicorResponse response = Finished();
      response.progressState = kUnknownProgressState;
      return response;
    }
    return Finished();  // zero-items, late-answer, truncated
  }

  // The previous answer is gone and the request taken; half of the new
  // answer is written when the agent is killed.
  [[noreturn]] static void DieTaking() {
    TallicorResponseIORelease();
    TallicorRequestIORelease();
    std::ofstream(kResponseTemporaryFile, std::ios::binary | std::ios::trunc)
        << "<?xml version=\"1.0\"?>\r\n<KVETallicorResponse Ver";
    raise(SIGKILL);
    std::abort();  // not reached
  }

  static void Answer(const TallicorResponse& response) {
    TallicorResponseIOWrite(response);
    TallicorRequestIORelease();
  }

  static void WriteOversizedResponse() {
    std::ofstream(kResponseTemporaryFile, std::ios::binary | std::ios::trunc)
        << "<?xml version=\"1.0\"?>\r\n<KVETallicorResponse Version=\"1.0\">\r\n";
    if (truncate(kResponseTemporaryFile.c_str(), kLargestExchangeDocument + 1) != 0 ||
        rename(kResponseTemporaryFile.c_str(), kResponseFile.c_str()) != 0) {
      std::abort();
    }
  }

  // A well-formed document under the wrong root, which the tool must refuse.
  static void WriteRequestRootResponse() {
    std::ofstream(kResponseFile, std::ios::binary | std::ios::trunc)
        << "<?xml version=\"1.0\"?>\r\n<KVETallicorRequest Version=\"1.0\">\r\n"
           "\t<ResponseType>Open</ResponseType>\r\n</KVETallicorRequest>";
  }

  const std::string scenario_;
  TallicorRequest open_ = CreateComplianceRequestProgress();
  int progressCalls_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  Agent agent(argv[1]);
  if (!agent.Knows()) return 2;
  agent.Serve();
}
