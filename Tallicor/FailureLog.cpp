#include "FailureLog.h"

#include "Files/CurrentException.h"

namespace {

// The library writes no log of its own: it runs inside its caller's
// process, whose outputs are the caller's. A program that has a place for
// the line (the command-line tool: standard error) puts a sink here.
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
