// The whole path at scale: one request over 1,000, 10,000 and 100,000 items
// in three documents of the subscribed site (flag 2: every document), through
// the reference agent installed in the build's sandbox, from the command-line
// tool and from tallicor-report --format json, each on the machine as it is
// and beside two busy loops that want both cores (a CPU hog). The agent is
// started afresh for every run, so that its peak memory is that run's, and
// the run starts once it has gathered the documents.
//
// The protocol waits whatever the agent does: every exchange sleeps its first
// slice (1 s) before it looks for the agent's answer, and the tool pauses 1 s
// after every "working" answer. Those fixed waits are taken off the wall time
// to give the row's time; an answer that missed the first slice costs more
// slices, which stay in it. Counters per row:
//   wall_s, waits_s      the tool's wall time, and the fixed waits in it
//   exchanges            the requests the tool made
//   late                 the exchanges the agent answered after the first slice
//   answer_ms            the agent's time for the final answer (every item):
//                        from the request in place to the response in place,
//                        as the kernel's file notifications tell them
//   other_answer_ms      the longest of the other answers
//   tool_MiB, agent_MiB  peak resident memory of the tool and of the agent
//   exit                 the tool's exit status: 0, or 2 from tallicor-report
//                        when an item did not pass
//
//   WholePathBench [--benchmark_filter=100000]
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Files/Mac/FileDescriptor.h"
#include "Platform/SystemPaths.h"
#include "TallicorRequestIO.h"
#include "testing/AgentSandbox.h"
#include "testing/ProgramRun.h"
#include "testing/ScopedEnvironmentVariable.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFirstSliceSeconds = 1.0;
constexpr double kPollPauseSeconds = 1.0;
constexpr size_t kSizes[] = {1000, 10000, 100000};
constexpr char kToolDocument[] = "A.xml";
// Every document of the site (2), and that at idle priority too (2 + 4).
constexpr char kEveryDocument[] = "2";
constexpr char kEveryDocumentWhenIdle[] = "6";
const char* const kDocuments[] = {"A.xml", "B.xml", "C.xml"};

// Ordinary items: a designator, a sentence, one quick check of this machine.
std::string Item(size_t number) {
  static const char* const kChecks[] = {
      "<FileExists Path=\"/etc/passwd\"/>",
      "<FileAbsent Path=\"/etc/hosts.equiv\"/>",
      "<FileModeAtMost Path=\"/etc/passwd\" Mode=\"0644\"/>",
      "<KernelValue Key=\"kernel/ostype\" Value=\"Linux\"/>",
  };
  static const char* const kDescriptions[] = {
      "The account database exists",
      "No host is trusted without a password",
      "Only root may change the account database",
      "The kernel is the one the policy was written for",
  };
  char designator[32];
  std::snprintf(designator, sizeof designator, "BENCH-%06zu", number);
  return std::string("\t<Item Designator=\"") + designator + "\">\n\t\t<Description>" +
         kDescriptions[number % 4] + " (" + designator + ")</Description>\n\t\t" +
         kChecks[number % 4] + "\n\t</Item>\n";
}

// The items split over the three documents; their total length.
size_t WriteDocuments(AgentSandbox& sandbox, size_t items) {
  size_t bytes = 0;
  size_t next = 0;
  for (size_t d = 0; d < 3; ++d) {
    const size_t end = items * (d + 1) / 3;
    std::string text = "<?xml version=\"1.0\"?>\n<ComplianceDocument Version=\"1.0\">\n";
    for (; next < end; ++next) text += Item(next);
    text += "</ComplianceDocument>\n";
    bytes += text.size();
    sandbox.WriteDocument(kDocuments[d], text);
  }
  return bytes;
}

// Every exchange as the file system shows it: the request moved into place,
// and the response moved into place after it.
class ExchangeWatch {
 public:
  struct Exchange {
    Clock::time_point asked;
    Clock::time_point answered;
    bool answeredSeen = false;
  };

  ExchangeWatch()
      : notifications_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
        requests_(inotify_add_watch(notifications_.Get(), kRequestDirectory.c_str(), IN_MOVED_TO)),
        responses_(
            inotify_add_watch(notifications_.Get(), kResponseDirectory.c_str(), IN_MOVED_TO)),
        reader_([this] { Read(); }) {}
  ExchangeWatch(const ExchangeWatch&) = delete;
  ExchangeWatch& operator=(const ExchangeWatch&) = delete;
  ~ExchangeWatch() {
    stop_ = true;
    reader_.join();
  }

  bool Watching() const { return requests_ >= 0 && responses_ >= 0; }

  std::vector<Exchange> Exchanges() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return exchanges_;
  }

 private:
  void Read() {
    alignas(inotify_event) char events[4096];
    while (!stop_) {
      pollfd waiting = {notifications_.Get(), POLLIN, 0};
      if (poll(&waiting, 1, 20) <= 0) continue;
      const ssize_t length = read(notifications_.Get(), events, sizeof events);
      const Clock::time_point now = Clock::now();
      for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        Note(event->wd, event->len > 0 ? event->name : "", now);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

  void Note(int watch, const std::string& name, Clock::time_point now) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (watch == requests_ && name == "request.xml") {
      exchanges_.push_back({now, now, false});
    } else if (watch == responses_ && name == "response.xml" && !exchanges_.empty() &&
               !exchanges_.back().answeredSeen) {
      exchanges_.back().answered = now;
      exchanges_.back().answeredSeen = true;
    }
  }

  MacintoshPlatform::FileDescriptor notifications_;
  const int requests_;
  const int responses_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<Exchange> exchanges_;
  std::thread reader_;  // last: starts once the rest exists
};

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// The agent's peak resident memory so far, in MiB.
double PeakMiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, 6, "VmHWM:") == 0) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

// Returns once the agent has gathered the documents: it serves its first
// request only then.
bool AwaitGathered() {
  TallicorRequestIOWrite(CreateComplianceRequestProgress());
  return Eventually([] { return !TallicorRequestExists(); }, std::chrono::minutes(2),
                    std::chrono::milliseconds(5));
}

// Two busy loops at the usual priority, for the life of the object.
class CPUHog {
 public:
  CPUHog() {
    for (int i = 0; i < 2; ++i)
      loops_.push_back(std::make_unique<RunningProgram>(
          std::vector<std::string>{"/bin/sh", "-c", "while :; do :; done"}));
  }

 private:
  std::vector<std::unique_ptr<RunningProgram>> loops_;  // each killed by pid as it goes
};

enum class Tool { kTallicor, kReport };

// The tool's run, and its peak resident memory in KiB. A spawned child's
// rusage counts the memory of the process that spawned it (this one), so
// GNU time, a small process of its own, runs the tool and tells its peak.
struct ToolRun {
  ProgramOutput output;
  long peakKilobytes = 0;
};

ToolRun RunTool(Tool tool, const char* flags) {
  const std::string peakFile = std::string(kSystemRootPrefix) + "/whole-path-peak";
  std::vector<std::string> words = {"/usr/bin/time", "-f", "%M", "-o", peakFile};
  if (tool == Tool::kTallicor) {
    words.insert(words.end(), {TALLICOR_PATH, "-c", kSiteURL, kToolDocument, flags});
  } else {
    words.insert(words.end(), {"/usr/bin/python3", REPORT_SCRIPT, "-c", kSiteURL, kToolDocument,
                               "--flags", flags, "--format", "json"});
  }
  // As the package's tests run it: the source tree's package over the
  // build's sandboxed library, looking at the sandbox's places.
  const ScopedEnvironmentVariable package("PYTHONPATH", PYTHON_PATH);
  const ScopedEnvironmentVariable library("LD_LIBRARY_PATH", COMPLIANCE_LIBRARY_DIRECTORY);
  ToolRun run{RunProgram(words)};
  std::ifstream(peakFile) >> run.peakKilobytes;
  std::remove(peakFile.c_str());
  return run;
}

struct ExchangeFigures {
  double exchanges = 0;
  double waits = 0;  // the protocol's fixed waits, in seconds
  double late = 0;
  double finalAnswer = 0;  // seconds
  double otherAnswers = 0;
};

// A run is open, progress until finished, close: every progress answer but
// the last was "working", and a pause followed it. An answer never seen
// counts as taking the whole run.
ExchangeFigures FiguresOf(const std::vector<ExchangeWatch::Exchange>& exchanges, double wall) {
  ExchangeFigures figures;
  const size_t count = exchanges.size();
  figures.exchanges = static_cast<double>(count);
  const double pauses = count >= 3 ? static_cast<double>(count - 3) : 0;
  figures.waits = figures.exchanges * kFirstSliceSeconds + pauses * kPollPauseSeconds;
  for (size_t i = 0; i < count; ++i) {
    const ExchangeWatch::Exchange& exchange = exchanges[i];
    const double answer =
        exchange.answeredSeen ? Seconds(exchange.answered - exchange.asked) : wall;
    if (answer >= kFirstSliceSeconds) ++figures.late;
    // The final answer is the last progress answer, before the close's.
    if (count >= 2 && i == count - 2) {
      figures.finalAnswer = answer;
    } else {
      figures.otherAnswers = std::max(figures.otherAnswers, answer);
    }
  }
  return figures;
}

// How the tool's output tells the number of results.
std::string CountLine(Tool tool, size_t items) {
  if (tool == Tool::kTallicor) return "COMPLIANCE_ResultCount is " + std::to_string(items) + ".";
  return "\"total\": " + std::to_string(items) + ",";
}

void Run(benchmark::State& state, Tool tool, const char* flags, size_t items, bool hog) {
  for (auto _ : state) {
    AgentSandbox sandbox(INSTALL_AGENT_PATH);
    sandbox.Configure(0);
    state.counters["doc_MiB"] = static_cast<double>(WriteDocuments(sandbox, items)) / (1 << 20);
    RunningAgent agent;
    if (!agent.Ready() || !AwaitGathered()) {
      state.SkipWithError("the agent did not get ready");
      break;
    }
    std::unique_ptr<CPUHog> loops;
    if (hog) loops = std::make_unique<CPUHog>();
    ExchangeWatch watch;
    if (!watch.Watching()) {
      state.SkipWithError("cannot watch the exchange");
      break;
    }
    const Clock::time_point start = Clock::now();
    const ToolRun toolRun = RunTool(tool, flags);
    const double wall = Seconds(Clock::now() - start);
    const ProgramOutput& run = toolRun.output;
    const double agentPeak = PeakMiB(agent.Pid());
    loops.reset();

    const ExchangeFigures figures = FiguresOf(watch.Exchanges(), wall);
    state.SetIterationTime(std::max(0.0, wall - figures.waits));
    state.counters["wall_s"] = wall;
    state.counters["waits_s"] = figures.waits;
    state.counters["exchanges"] = figures.exchanges;
    state.counters["late"] = figures.late;
    state.counters["answer_ms"] = figures.finalAnswer * 1000;
    state.counters["other_answer_ms"] = figures.otherAnswers * 1000;
    state.counters["tool_MiB"] = static_cast<double>(toolRun.peakKilobytes) / 1024;
    state.counters["agent_MiB"] = agentPeak;
    state.counters["exit"] = run.exitStatus;
    agent.Stop();
    if (run.exitStatus != 0 && !(tool == Tool::kReport && run.exitStatus == 2)) {
      const std::string said = (run.out + run.err).substr(0, 200);
      state.SkipWithError(("exit " + std::to_string(run.exitStatus) + ": " + said).c_str());
    } else if (run.out.find(CountLine(tool, items)) == std::string::npos) {
      state.SkipWithError(("no \"" + CountLine(tool, items) + "\" in the output").c_str());
    }
  }
}

void Register(const std::string& name, Tool tool, const char* flags, size_t items, bool hog) {
  benchmark::RegisterBenchmark(
      name.c_str(), [=](benchmark::State& state) { Run(state, tool, flags, items, hog); })
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

void RegisterAll() {
  for (const bool hog : {false, true}) {
    const std::string load = hog ? "/cpu_hog" : "/as_is";
    for (const size_t items : kSizes) {
      const std::string size = "/" + std::to_string(items);
      Register("WholePath/tallicor" + size + load, Tool::kTallicor, kEveryDocument, items, hog);
      Register("WholePath/report_json" + size + load, Tool::kReport, kEveryDocument, items, hog);
    }
  }
  // The evaluation at idle priority beside the hog gets the processor only
  // in rare slices and takes long; the answers about it must not.
  Register("WholePath/tallicor_idle_flag/100000/cpu_hog", Tool::kTallicor, kEveryDocumentWhenIdle,
           100000, true);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
