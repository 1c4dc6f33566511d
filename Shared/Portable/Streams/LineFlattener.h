// Turns a line stream back into bytes, writing one fixed byte sequence for
// every break and ignoring positions. Bound per stream: ReceiveEnd unbinds it.
#ifndef KVE_STREAMS_LINE_FLATTENER_H
#define KVE_STREAMS_LINE_FLATTENER_H

#include "Streams/DataReceiver.h"
#include "Streams/LineReceiver.h"

class LineFlattener : LineReceiver {
 public:
  // Line-break choices.
  static const ConstData cr;
  static const ConstData lf;
  static const ConstData crlf;
  static const ConstData space;
  static const ConstData nothing;  // null and empty: each break sends an empty chunk

  LineFlattener() = default;

  LineReceiver& operator()(ConstData lineBreak, DataReceiver& target);

 private:
  void Start(unsigned long long offset) override;
  void Receive(ConstData bytes) override;
  void ReceiveLineBreak(Range<unsigned long long> position) override;
  void ReceiveEnd(unsigned long long offset) override;

  ConstData lineBreak_;
  DataReceiver* target_ = nullptr;
};

#endif
