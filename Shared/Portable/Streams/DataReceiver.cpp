/*
 * Implements the shift and rope forms of Receive, the shared ignoring receiver, string collection
 * with an optional size cap, and StartReceiveAndEnd framing, which ends only if no call throws.
 */
#include "Streams/DataReceiver.h"

DataReceiver& DataReceiver::operator<<(ConstData chunk) {
  Receive(chunk);
  return *this;
}

void DataReceiver::Receive(ConstDataRopeReference rope) {
  for (const ConstData& piece : rope) Receive(piece);
}

DataReceiver& DataReceiver::Ignore() {
  static IgnoreDataReceiver ignore;
  return ignore;
}

DataReceiver& StringReceiver::operator()(std::string& target) {
  target_ = &target;
  return *this;
}

void StringReceiver::Start() { target_->clear(); }

void StringReceiver::Receive(ConstData chunk) {
  // Empty chunks are skipped without touching the string.
  if (!chunk.IsEmpty()) target_->append(chunk.Chars(), chunk.Length());
}

// Equal to the maximum still fits: 3 held plus 2 is 5, not over 5, while 3 plus 3 throws before
// anything is appended, leaving abc.
void StringHTTPReceiver::Receive(ConstData chunk) {
  // Summed in 64 bits so that a huge chunk cannot wrap past the limit.
  if (uint64_t{Target()->size()} + chunk.Length() > maximumSize_) {
    throw ExceptionPL(
        "The request cannot be fulfilled because the maximum size for the HTTP body has been "
        "reached.");
  }
  StringReceiver::Receive(chunk);
}

void StartReceiveAndEnd(DataReceiver& receiver, ConstData data) {
  receiver.Start();
  receiver.Receive(data);
  receiver.ReceiveEnd();
}

void StartReceiveAndEnd(DataReceiver& receiver, ConstDataRopeReference rope) {
  receiver.Start();
  receiver.Receive(rope);
  receiver.ReceiveEnd();
}
