// Feeding a whole file, or a range of it, to a receiver: Start, one Receive
// per chunk read into a 4096-byte stack buffer, then ReceiveEnd.
#ifndef KVE_FILES_READ_FILE_H
#define KVE_FILES_READ_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "Files/FileLocation.h"
#include "Files/FilePaths.h"
#include "Streams/DataReceiver.h"
#include "Streams/LineReceiver.h"
#include "Streams/MessageReceiver.h"
#include "Streams/Range.h"

// Told after each chunk a whole-file read has handed on, so that a long read
// can give way; the answer is not looked at.
class CpuBudget {
 public:
  virtual bool Spend() = 0;

 protected:
  ~CpuBudget() = default;
};

// The bytes of range, read through reader (whose position is set to the
// range's start), to receiver. A range past the end of the file gives the
// bytes there are.
void ReadFileRange(MacintoshPlatform::FileReader& reader, Range<unsigned long long> range,
                   DataReceiver& receiver);

// The file from begin to its end (or to end), with the budget told after
// every chunk when there is one. The receiver is started before the file is
// opened, so a missing file throws FileNotFoundError after Start; any error
// closes the file and passes on without ReceiveEnd. A begin past the end of
// the file, or an end past it, throws FileReadingLoopEndOfFileError (after
// the bytes there are).
void ReadFile(const FileLocation& location, DataReceiver& receiver, uint64_t begin,
              CpuBudget* budget = nullptr);
void ReadFile(const FileLocation& location, DataReceiver& receiver, uint64_t begin, uint64_t end,
              CpuBudget* budget = nullptr);
// The same through a LineMaker, without a budget.
void ReadFile(const FileLocation& location, LineReceiver& receiver, uint64_t begin);
void ReadFile(const FileLocation& location, LineReceiver& receiver, uint64_t begin, uint64_t end);
// The same through a MessageMaker.
void ReadFile(const FileLocation& location, MessageReceiver& receiver, uint64_t begin);
void ReadFile(const FileLocation& location, MessageReceiver& receiver, uint64_t begin,
              uint64_t end);

// The bytes of the open file at path from its start to its end, to
// receiver: Start, one Receive per chunk read into buffer, ReceiveEnd. The
// file is read to its end whatever length the system reports for it (files
// below /proc report 0), but never past limit, however the file changes
// meanwhile:
//  - a file reported longer than limit is refused before any of it is read;
//  - one found longer as it is read (it grew, or was reported too short) is
//    refused at the first byte beyond limit, and nothing past limit
//    reaches the receiver.
// Both throw FileTooLargeError naming location. Errors of reading by
// FileReader's table; DataOverflow for an empty buffer. Every file read
// that this library or its programs hold to a bound goes through here, so
// that the bound holds alike for all of them.
void ReadFileWithin(const FileReadingPath& path, const FileLocation& location, uint64_t limit,
                    Data buffer, DataReceiver& receiver);

// The bytes of a regular file, read to its end through ReadFileWithin, for
// files whose size nothing vouches for. As FileReadingPath opens: only a
// regular file is opened (NotAFileError for anything else, a pipe at once),
// and the errors of its table; FileTooLargeError with the path for a file
// of more than maximumSize bytes.
std::string ReadWholeFile(const FileLocation& location, size_t maximumSize);

#endif
