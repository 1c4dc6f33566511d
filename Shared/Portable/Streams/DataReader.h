// The pull side of byte streams: a consumer asks a reader to fill buffers
// until it says it has finished. ReadReader pumps a whole reader into a
// receiver (or a string, or a line stream) through one stack buffer.
#ifndef KVE_STREAMS_DATA_READER_H
#define KVE_STREAMS_DATA_READER_H

#include <string>

#include "Streams/DataReceiver.h"
#include "Text/ConstData.h"

class LineReceiver;
class MessageReceiver;

// A reader finished before a range it was asked to fill was full.
class NoMoreData : public DebuggableException {};

class DataReader {
 public:
  virtual ~DataReader() = default;

  // Back to the beginning; what that means is up to each reader.
  virtual void Reset() = 0;
  virtual bool Finished() const = 0;
  virtual bool Unfinished() const;
  // Writes at most the buffer's free space at its cursor and advances the
  // cursor past what it wrote, which may be nothing.
  virtual DataReader& operator>>(Buffer& buffer) = 0;
  // Fills the whole range or throws NoMoreData, leaving what it did read in
  // the range. An empty range never throws.
  virtual DataReader& operator>>(Data range);

  // A reader that is always finished, shared by the whole program.
  static DataReader& Empty();
};

class EmptyDataReader : public DataReader {
 public:
  void Reset() override {}
  bool Finished() const override { return true; }
  DataReader& operator>>(Buffer&) override { return *this; }
  using DataReader::operator>>;
};

// Start, then one Receive per read into a 4096-byte stack buffer while the
// reader is unfinished (even a read that produced nothing), then ReceiveEnd.
void ReadReader(DataReader& reader, DataReceiver& receiver);
// Everything the reader yields.
std::string ReadReader(DataReader& reader);
// The same, throwing as StringHTTPReceiver does once the content would
// exceed maximumSize bytes.
std::string ReadReader(DataReader& reader, unsigned int maximumSize);
// The reader framed into lines by a LineMaker.
void ReadReader(DataReader& reader, LineReceiver& receiver);
// The reader framed into lines and then into a message.
void ReadReader(DataReader& reader, MessageReceiver& receiver);

#endif
