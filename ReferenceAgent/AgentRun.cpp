#include "AgentRun.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "AgentConfig.h"
#include "AgentPaths.h"
#include "ComplianceService.h"
#include "Detach.h"
#include "Evaluation.h"
#include "Files/CurrentException.h"
#include "Files/FileLocation.h"
#include "Files/FileOperations.h"
#include "PidFile.h"
#include "Platform/ErrorText.h"
#include "Platform/Interrupts.h"
#include "Platform/SystemPaths.h"
#include "ReadyNotice.h"
#include "RequestServer.h"
#include "RequestWatcher.h"

namespace {

// Notifications are the way requests are noticed; this slower look is for
// what they can miss (a full notification queue, a directory replaced while
// nobody watched).
constexpr int kSlowPollMilliseconds = 2000;

constexpr mode_t kAgentCreationMask = 022;

void Report(const std::string& line) { std::fprintf(stderr, "KVEAgent: %s\n", line.c_str()); }

class StartFailure : public ExceptionPL {
 public:
  explicit StartFailure(const std::string& why) : ExceptionPL(why.c_str()) {}
};

// The stop signals, blocked in every thread (the worker threads inherit the
// mask) and read from a descriptor by the main loop instead.
MacintoshPlatform::FileDescriptor TakeStopSignals() {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  // A helper program that ends early must not end the agent, and neither
  // may a file size limit met while an answer is written: that write fails
  // like one on a full volume, and the agent says so.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  MacintoshPlatform::FileDescriptor descriptor(signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK));
  if (!descriptor.IsOpen())
    throw StartFailure("cannot take the stop signals: " + SystemErrorText(errno));
  return descriptor;
}

// Waits for a notification, a stop signal or the slow poll; true on a stop.
bool WaitForWork(const RequestWatcher& watcher, int stopSignals) {
  pollfd waiting[] = {{watcher.Descriptor(), POLLIN, 0}, {stopSignals, POLLIN, 0}};
  if (RetryOnInterrupt([&] { return poll(waiting, 2, kSlowPollMilliseconds); }) < 0) return false;
  return (waiting[1].revents & POLLIN) != 0;
}

void Serve(RequestWatcher& watcher, RequestServer& server, int stopSignals) {
  for (;;) {
    try {
      watcher.Refresh();
    } catch (const RequestWatcherError& error) {
      // The slow poll goes on and tries again.
      Report(error.what());
    }
    server.ServeWaitingRequest();
    if (WaitForWork(watcher, stopSignals)) return;
    watcher.Drain();
  }
}

// A service manager that does not hear it keeps the agent from counting as
// started; the agent serves all the same, and says why.
void TellReady() {
  try {
    TellServiceManagerReady();
  } catch (const ReadyNoticeError& error) {
    Report(error.what());
  }
}

// Each step throws its own error class, all of them carrying the reason.
int Run(std::optional<Detachment>& detachment) {
  const MacintoshPlatform::FileDescriptor stopSignals = TakeStopSignals();
  const AgentConfig config = ReadAgentConfig(kAgentConfigFilePath);
  CreateDirectoryTree(MakeFileLocation(kAgentResponseDirectoryPath));
  RequestWatcher watcher(kAgentRequestDirectoryPath);
  // Taken first, so that a second agent stops before it does anything; its
  // number is written only once the agent is ready.
  const PidFile pidFile(kAgentPidFilePath);
  ComplianceService service(config, kAgentDataDirectoryPath, Report);
  RequestServer server(service, Report);
  // Ready means that a request sent now is served: the documents are read,
  // and a request left waiting (sent while no agent ran) is answered.
  server.ServeWaitingRequest();
  pidFile.Publish();
  if (detachment) detachment->ReportReady();
  TellReady();
  Serve(watcher, server, stopSignals.Get());
  // Leaving this scope abandons the evaluation under way, then removes the
  // pid file.
  return 0;
}

}  // namespace

int RunAgent(bool detach) {
  // Before anything is made: what the agent makes in the exchange must not
  // become writable by others through the mask of whoever started it.
  umask(kAgentCreationMask);
  // Whatever name the binary was started under, the process table shows the
  // agent's.
  prctl(PR_SET_NAME, kAgentProcessName);
  std::optional<Detachment> detachment;
  int status = 1;
  // Nothing may end the agent past this point without a word of why.
  try {
    if (detach) detachment.emplace(Detachment::Detach());
    status = Run(detachment);
  } catch (...) {
    Report(DescribeCurrentException());
  }
  // A worker left blocked in a check must not meet the static destructors
  // of an ordinary exit.
  if (Evaluation::AnyWorkerAbandoned()) {
    std::fflush(nullptr);
    _exit(status);
  }
  return status;
}
