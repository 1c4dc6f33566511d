/*
 * Implements filling a whole range by repeated reads, the shared always-finished reader, and
 * ReadReader, which pumps a reader into a receiver through one 4096-byte stack buffer.
 */
#include "Streams/DataReader.h"

bool DataReader::Unfinished() const { return !Finished(); }

DataReader& DataReader::operator>>(Data range) {
  Buffer cursor(range);
  while (!cursor.IsFull() && Unfinished()) *this >> cursor;
  // An empty range is full from the start, so it reads nothing and never throws; bytes read before
  // running dry stay in the range.
  if (!cursor.IsFull()) throw NoMoreData();
  return *this;
}

DataReader& DataReader::Empty() {
  static EmptyDataReader empty;
  return empty;
}

void ReadReader(DataReader& reader, DataReceiver& receiver) {
  receiver.Start();
  unsigned char bytes[4096];
  while (reader.Unfinished()) {
    Buffer cursor(bytes, bytes + sizeof bytes);
    reader >> cursor;
    receiver.Receive(ConstData(bytes, cursor.Cursor()));
  }
  receiver.ReceiveEnd();
}

std::string ReadReader(DataReader& reader) {
  std::string content;
  StringReceiver collector;
  ReadReader(reader, collector(content));
  return content;
}

std::string ReadReader(DataReader& reader, unsigned int maximumSize) {
  std::string content;
  StringHTTPReceiver collector(maximumSize);
  ReadReader(reader, collector(content));
  return content;
}
