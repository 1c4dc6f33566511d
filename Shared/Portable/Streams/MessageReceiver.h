// The events of a message in the internet-mail layout: header fields with
// their lower-cased names and values, then the body as lines. The receiver
// chooses where each value and the body go.
#ifndef KVE_STREAMS_MESSAGE_RECEIVER_H
#define KVE_STREAMS_MESSAGE_RECEIVER_H

#include "Streams/DataReceiver.h"
#include "Streams/LineReceiver.h"

class MessageReceiver {
 public:
  virtual ~MessageReceiver() = default;

  virtual void Start(unsigned long long offset) = 0;
  // A field on the line starting at offset. The name is lower case and valid
  // only during the call. The returned receiver gets the value as a stream.
  virtual DataReceiver& ReceiveField(unsigned long long offset, ConstData name) = 0;
  // The field's value ended at offset (where its last line's break begins).
  virtual void ReceiveFieldEnd(unsigned long long offset) = 0;
  // The body begins at offset; the returned receiver gets it as lines.
  virtual LineReceiver& ReceiveBody(unsigned long long offset) = 0;
  // offset: just past the message's last byte.
  virtual void ReceiveEnd(unsigned long long offset) = 0;
};

#endif
