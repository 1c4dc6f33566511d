// Describing whatever exception is being handled, for the boundaries that
// must not let one pass (a thread's entry, main, a serving loop).
//
// Every failure the library throws derives from DebuggableException, which
// tells what it is by what(); the standard library's own exceptions
// (allocation, lengths) are the only others that can arrive.
#ifndef KVE_FILES_CURRENT_EXCEPTION_H
#define KVE_FILES_CURRENT_EXCEPTION_H

#include <string>

// Called inside a catch block: the exception's what() ("error <code>" for a
// platform result code), the class name as written for a class that says no
// more than its name, and a fixed text for any other type or when nothing
// is being handled.
std::string DescribeCurrentException();

#endif
