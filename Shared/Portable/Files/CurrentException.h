// Describing whatever exception is being handled, for the boundaries that
// must not let one pass (a thread's entry, main, a serving loop).
//
// It sits in the file layer because that is the lowest layer that sees
// every root the library throws: the standard exceptions (the
// DebuggableException family among them), OSError and its families, and the
// empty marker classes of the platform and file layers.
#ifndef KVE_FILES_CURRENT_EXCEPTION_H
#define KVE_FILES_CURRENT_EXCEPTION_H

#include <string>

// Called inside a catch block: a standard exception's what(), "error <code>"
// for a platform result code, the class name of a marker class, and a fixed
// text for any other type or when nothing is being handled.
std::string DescribeCurrentException();

#endif
