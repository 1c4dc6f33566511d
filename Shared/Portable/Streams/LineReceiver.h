// A stream of lines: the bytes of each line, and between lines explicit break
// events carrying the break's position in the source byte stream. A producer
// with no byte stream behind it passes 0 for every offset and an empty range
// at 0 for every break.
#ifndef KVE_STREAMS_LINE_RECEIVER_H
#define KVE_STREAMS_LINE_RECEIVER_H

#include "Streams/Range.h"
#include "Text/ConstData.h"

class LineReceiver {
 public:
  virtual ~LineReceiver() = default;

  // offset: the absolute position of the stream's first byte.
  virtual void Start(unsigned long long offset) = 0;
  // Bytes of the current line, never a break byte; a line may come in pieces.
  virtual void Receive(ConstData bytes) = 0;
  // The break's byte positions, one or two bytes long.
  virtual void ReceiveLineBreak(Range<unsigned long long> position) = 0;
  // offset: the position just past the stream's last byte.
  virtual void ReceiveEnd(unsigned long long offset) = 0;
};

#endif
