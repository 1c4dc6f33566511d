#include "FailureLog.h"

#include "Files/CurrentException.h"

namespace {

// Neither the library nor the tool writes a log: the library runs inside
// its caller's process, whose outputs are the caller's, and the tool's
// outputs hold only its own lines. A failure that is retried (a response
// not there yet) would also be told once per try. A sink is put here by
// whoever has a use for the line: the tests, to see what failed.
void Unheard(const std::string&) {}

FailureLogSink sink = Unheard;

}  // namespace

void LogFailure(const char* step) {
  // Describing may itself fail for want of memory: then nothing is logged,
  // and the status still says that something failed.
  try {
    sink(std::string(step) + " failed: " + DescribeCurrentException());
  } catch (const std::exception&) {
  }
}

FailureLogSink ReplaceFailureLogSink(FailureLogSink replacement) {
  const FailureLogSink replaced = sink;
  sink = replacement;
  return replaced;
}
