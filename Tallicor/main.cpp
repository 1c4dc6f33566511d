// Tallicor: runs one compliance request through the agent and prints its
// progress and results on standard output. Standard output holds only the
// lines scripts that read the tool expect; whatever else tells the user why
// a run failed goes to standard error.
//
//   Tallicor -d
//   Tallicor -c <url> <doc> [<numeric flags>]
//
// Exit status: 0 when the request ran to the end and its results were
// printed; 1 when the agent or the call interface reported a failure, always
// with a line that says which; 255 after the usage text.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AgentErrorNumbers.h"
#include "Platform/MilliSecondSleep.h"
#include "TallicorLock.h"
#include "tallicor/compliance.h"

namespace {

constexpr int kRequestCompleted = 0;
constexpr int kRequestFailed = 1;
constexpr int kUsage = -1;

constexpr long kLargestFlags = 15;
constexpr unsigned int kProgressPollMilliseconds = 1000;

// Where the usage text shows the program's name: always this one, whatever
// the tool was started as.
constexpr char kProgramName[] = "Tallicor";

void PrintUsageMessage() {
  std::printf("Usage: \n");
  std::printf("       %s -d\n", kProgramName);
  std::printf("       %s -c <url> <doc> [<numeric flags>]\n", kProgramName);
  std::printf("  where:\n");
  std::printf("    <url> is a site gather url the KVEClient is subscribed.\n");
  std::printf("    <doc> is the name of the compliance document to process.\n");
  std::printf("  sample:\n");
  std::printf("    %s -c http://kve.example.com:52311/cgi-bin/gather.cgi?id=1 ComplianceDoc.xml\n",
              kProgramName);
  std::printf("  note:\n");
  std::printf(
      "    in this example <doc> would be in the __KVEData\\actionsite\\__Compliance folder.\n");
  std::printf("    flags = a number from 0 to 15 (the sum of the following values).\n");
  std::printf("          = 1 - COMPLIANCE_FLAG_GATHER         - gather all sites.\n");
  std::printf("          = 2 - COMPLIANCE_FLAG_EVALUATE_ALL   - evaluate all tessels.\n");
  std::printf("          = 4 - COMPLIANCE_FLAG_IDLE_CPU_USAGE - use IDLE cpu resource level.\n");
  std::printf(
      "          = 8 - COMPLIANCE_FLAG_ACTIONHINT     - treat <doc> arg as action id hint.\n");
}

// The flags word read as atoi reads it (leading blanks, an optional sign,
// digits; no number at the start gives 0), but without its undefined result
// for a number beyond int: such a number is out of range like any other.
bool ReadFlags(const char* word, unsigned int& flags) {
  const long value = std::strtol(word, nullptr, 10);  // clamped beyond long
  if (value < 0 || value > kLargestFlags) return false;
  flags = static_cast<unsigned int>(value);
  return true;
}

void PrintItem(const char* designator, const char* result, const char* resultType,
               const char* evaluationTime, const char* description, const char* comment) {
  std::printf("    Designator: %s\n", designator);
  std::printf("        Result: %s\n", result);
  std::printf("   Result Type: %s\n", resultType);
  // The micro sign is the single Latin-1 byte, as the agent's callers expect.
  std::printf(
      "Eval Time (\xB5"
      "s): %s\n",
      evaluationTime);
  std::printf("          Desc: %s\n", description);
  std::printf("       Comment: %s\n", comment);
  std::printf("\n");
}

// A status of the call interface that ends the request, in the form of the
// open's line: the number is a status code, where the agent's own error
// numbers follow "returned error" without the colon. Standard output has no
// line for it.
void PrintFailure(const char* function, int status) {
  std::fprintf(stderr, "%s returned error: %d.\n", function, status);
}

// What an agent's error number means, where the number alone misleads.
void ExplainAgentError(int error) {
  if (error == kAnswerNotWritten) {
    std::fprintf(stderr,
                 "The agent could not write its answer; its response folder may be full.\n");
  }
}

// Waits for the agent to finish; true when the results are ready.
bool AwaitResults() {
  for (;;) {
    int percent = 0;
    int error = 0;
    const int status = COMPLIANCE_Progress(&percent, &error);
    switch (status) {
      case COMPLIANCE_FINISHED:
        return true;
      case COMPLIANCE_AGENT_ERROR:
        if (error == kNotAvailableRightNow) {
          std::printf("Client reports not available right now.\n");
        } else {
          std::printf("COMPLIANCE_Progress returned error %d.\n", error);
          ExplainAgentError(error);
        }
        return false;
      case COMPLIANCE_WORKING:
        std::printf("COMPLIANCE_Progress %d%% completed.\n", percent);
        std::fflush(stdout);  // a caller reading through a pipe sees progress as it comes
        MilliSecondSleep(kProgressPollMilliseconds);
        break;
      default:
        PrintFailure("COMPLIANCE_Progress", status);
        return false;
    }
  }
}

// Prints the result count and every item; true when nothing failed.
bool PrintResults() {
  const int count = COMPLIANCE_ResultCount();
  std::printf("COMPLIANCE_ResultCount is %d.\n", count);
  if (count < 0) return false;
  bool allPrinted = true;
  for (int i = 0; i < count; ++i) {
    const char* designator;
    const char* result;
    const char* resultType;
    const char* evaluationTime;
    const char* description;
    const char* comment;
    const int status =
        COMPLIANCE_IndexedValue(static_cast<unsigned int>(i), &designator, &result, &resultType,
                                &evaluationTime, &description, &comment);
    if (status != COMPLIANCE_SUCCESS) {
      PrintFailure("COMPLIANCE_IndexedValue", status);
      allPrinted = false;
      continue;
    }
    PrintItem(designator, result, resultType, evaluationTime, description, comment);
  }
  return allPrinted;
}

// The status alone cannot tell waiting for another client from lacking the
// rights or the agent never having run; the user needs to know which.
void PrintWhyTheLockWasNotTaken() {
  std::fprintf(stderr, "The request lock was not taken: %s.\n",
               DescribeLockRefusal(WhyTheLockWasNotTaken()).c_str());
}

// One request from open to close, with all printing; the exit status.
int ProcessRequest(const char* url, const char* doc, unsigned int flags) {
  const int opened = COMPLIANCE_Open(url, doc, flags);
  if (opened != COMPLIANCE_SUCCESS) {
    std::printf("COMPLIANCE_Open returned error: %d.\n", opened);
    if (opened == COMPLIANCE_LOCK_NOT_TAKEN) PrintWhyTheLockWasNotTaken();
    return kRequestFailed;
  }
  const bool completed = AwaitResults() && PrintResults();
  const int closed = COMPLIANCE_Close();
  if (closed != COMPLIANCE_SUCCESS) PrintFailure("COMPLIANCE_Close", closed);
  return completed && closed == COMPLIANCE_SUCCESS ? kRequestCompleted : kRequestFailed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "-d") == 0) return ProcessRequest(nullptr, nullptr, 0);
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "-c") == 0) {
    unsigned int flags = 0;
    if (argc == 4 || ReadFlags(argv[4], flags)) return ProcessRequest(argv[2], argv[3], flags);
  }
  PrintUsageMessage();
  return kUsage;
}
