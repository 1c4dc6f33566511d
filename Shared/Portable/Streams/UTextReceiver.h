// The push interface over code units of one encoding. Same protocol as the
// byte receivers: one Start, any number of Receive calls with runs of any
// length (including none), one ReceiveEnd. Runs are views into the caller's
// storage and must not be kept after Receive returns.
#ifndef KVE_STREAMS_U_TEXT_RECEIVER_H
#define KVE_STREAMS_U_TEXT_RECEIVER_H

#include <cstdint>

#include "Text/UnicodeText.h"

template <class Tag>
class UTextReceiver {
 public:
  using Unit = typename Tag::Unit;

  virtual ~UTextReceiver() = default;
  virtual void Start(Tag /*tag*/) {}
  virtual void Receive(ConstArrayOf<Unit> /*run*/) {}
  virtual void ReceiveEnd() {}
  virtual uint32_t SizeOfReceivedBytes(ConstArrayOf<Unit> /*run*/) const { return 0; }
};

#endif
