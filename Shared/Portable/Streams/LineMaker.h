// Frames a byte stream into lines. Carriage return (13) and line feed (10)
// are break bytes; a break is one of them alone, or 13,10, or 10,13, paired
// greedily in arrival order. Whether a break byte pairs with the next byte is
// decided only when that byte arrives, so a pair split across chunks still
// makes one break. Lines are passed on as views of the caller's chunks: the
// maker never copies, buffers or allocates.
#ifndef KVE_STREAMS_LINE_MAKER_H
#define KVE_STREAMS_LINE_MAKER_H

#include "Streams/DataReceiver.h"
#include "Streams/LineReceiver.h"

class LineMaker : public DataReceiver {
 public:
  LineMaker() = default;
  explicit LineMaker(LineReceiver& target) : target_(&target) {}

  DataReceiver& operator()(LineReceiver& target);

  // Starts at position 0.
  void Start() override;
  // Starts a stream whose first byte is at the given absolute position.
  void Start(unsigned long long offset);
  void Receive(ConstData chunk) override;
  // A break still pending is reported as one byte long.
  void ReceiveEnd() override;
  using DataReceiver::Receive;

 private:
  // Reports the pending break, two bytes long when next completes a pair;
  // returns that length.
  unsigned ReportPendingBreak(int next);

  LineReceiver* target_ = nullptr;
  unsigned long long offset_ = 0;  // position of the next byte not yet reported
  unsigned char pending_ = 0;      // 0, or the break byte whose length is open
};

#endif
