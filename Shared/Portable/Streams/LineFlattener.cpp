/*
 * Each break constant is a slice of one shared byte array; the call operator binds a break
 * sequence and target, and line events are forwarded as plain bytes.
 */
#include "Streams/LineFlattener.h"

namespace {

constexpr unsigned char kBreakBytes[] = {13, 10, 32};

}  // namespace

// Constant-initialised, so that they are ready for other start-up code.
const ConstData LineFlattener::cr(kBreakBytes, kBreakBytes + 1);
const ConstData LineFlattener::lf(kBreakBytes + 1, kBreakBytes + 2);
const ConstData LineFlattener::crlf(kBreakBytes, kBreakBytes + 2);
const ConstData LineFlattener::space(kBreakBytes + 2, kBreakBytes + 3);
const ConstData LineFlattener::nothing;

LineReceiver& LineFlattener::operator()(ConstData lineBreak, DataReceiver& target) {
  lineBreak_ = lineBreak;
  target_ = &target;
  return *this;
}

void LineFlattener::Start(unsigned long long) { target_->Start(); }

void LineFlattener::Receive(ConstData bytes) { target_->Receive(bytes); }

// Every break sends the same chunk, whatever its position; with nothing that chunk is empty.
void LineFlattener::ReceiveLineBreak(Range<unsigned long long>) { target_->Receive(lineBreak_); }

void LineFlattener::ReceiveEnd(unsigned long long) {
  target_->ReceiveEnd();
  // Unbound after the end, so the next stream needs a fresh call to operator().
  target_ = nullptr;
}
