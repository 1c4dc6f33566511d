// Failures stop where the call interface turns them into statuses. The
// status alone cannot say what failed, so each one stopped there is also
// described to a sink. Nothing is logged by default: the library has
// neither standard output nor standard error of its own, and the tool's
// outputs hold only its own lines; whoever has a use for the line (a test)
// installs a sink.
#ifndef KVE_TALLICOR_FAILURE_LOG_H
#define KVE_TALLICOR_FAILURE_LOG_H

#include <exception>
#include <string>

#include "Text/DebuggableException.h"

// Called inside a catch block: logs "<step> failed: <what the exception
// says>".
void LogFailure(const char* step);

// Where LogFailure sends its line: nowhere, unless the program or a test
// has put a sink in its place. Gives back the one it replaced.
using FailureLogSink = void (*)(const std::string& line);
FailureLogSink ReplaceFailureLogSink(FailureLogSink sink);

// body(), or failure once whatever body threw has been logged.
template <typename Result, typename Body>
Result ResultOrLoggedFailure(const char* step, Result failure, Body&& body) {
  try {
    return body();
  } catch (const DebuggableException&) {  // every failure of the tool and the library
    LogFailure(step);
  } catch (const std::exception&) {  // the standard library's (allocation, lengths)
    LogFailure(step);
  } catch (...) {  // last resort: nothing of ours throws anything else
    LogFailure(step);
  }
  return failure;
}

#endif
