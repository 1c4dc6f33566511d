// Arbitrary bytes framed as lines and then as a message. The stream is fed
// whole, a byte at a time, and in pieces whose sizes the input itself picks:
// every feed must give the same events. Each feed must keep the message
// protocol: one start at 0, fields that never overlap with lower-case names
// of at most 47 bytes, each value started and ended once, one body, and the
// end just past the last byte; no value or body line holds a break byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Streams/LineMaker.h"
#include "Streams/MessageMaker.h"
#include "testing/StreamLogs.h"

namespace {

[[noreturn]] void Broken() { std::abort(); }

bool HasBreakByte(ConstData bytes) {
  for (uint32_t i = 0; i < bytes.Length(); ++i) {
    if (bytes.Start()[i] == '\r' || bytes.Start()[i] == '\n') return true;
  }
  return false;
}

// A value stream: started once, then bytes, then ended once.
class ValueCheck : public DataReceiver {
 public:
  void Bind(DataReceiver& log) { log_ = &log; }
  bool Open() const { return open_; }

  void Start() override {
    if (open_) Broken();
    open_ = true;
    log_->Start();
  }
  void Receive(ConstData chunk) override {
    if (!open_ || HasBreakByte(chunk)) Broken();
    log_->Receive(chunk);
  }
  void ReceiveEnd() override {
    if (!open_) Broken();
    open_ = false;
    log_->ReceiveEnd();
  }
  using DataReceiver::Receive;

 private:
  DataReceiver* log_ = nullptr;
  bool open_ = false;
};

// The body as lines: starts where the body was announced, ends at the end,
// and its breaks move forward.
class BodyCheck : public LineReceiver {
 public:
  void Bind(LineReceiver& log, unsigned long long at) {
    log_ = &log;
    position_ = at;
  }

  void Start(unsigned long long offset) override {
    if (started_ || offset != position_) Broken();
    started_ = true;
    log_->Start(offset);
  }
  void Receive(ConstData bytes) override {
    if (!started_ || ended_ || HasBreakByte(bytes)) Broken();
    log_->Receive(bytes);
  }
  void ReceiveLineBreak(Range<unsigned long long> position) override {
    const unsigned long long length = position.end - position.first;
    if (!started_ || ended_ || position.first < position_ || length < 1 || length > 2) Broken();
    position_ = position.end;
    log_->ReceiveLineBreak(position);
  }
  void ReceiveEnd(unsigned long long offset) override {
    if (!started_ || ended_ || offset < position_) Broken();
    ended_ = true;
    log_->ReceiveEnd(offset);
  }
  bool Ended() const { return ended_; }

 private:
  LineReceiver* log_ = nullptr;
  unsigned long long position_ = 0;
  bool started_ = false;
  bool ended_ = false;
};

class MessageCheck : public MessageReceiver {
 public:
  explicit MessageCheck(unsigned long long size) : size_(size) {}

  void Start(unsigned long long offset) override {
    if (started_ || offset != 0) Broken();
    started_ = true;
    log.Start(offset);
  }
  DataReceiver& ReceiveField(unsigned long long offset, ConstData name) override {
    if (!started_ || body_ || inField_ || value_.Open()) Broken();
    if (offset < position_ || offset > size_ || name.Length() > 47) Broken();
    for (uint32_t i = 0; i < name.Length(); ++i) {
      const unsigned char c = name.Start()[i];
      if ((c >= 'A' && c <= 'Z') || c == ':' || c == '\r' || c == '\n') Broken();
    }
    inField_ = true;
    position_ = offset;
    value_.Bind(log.ReceiveField(offset, name));
    return value_;
  }
  void ReceiveFieldEnd(unsigned long long offset) override {
    if (!inField_ || value_.Open() || offset < position_ || offset > size_) Broken();
    inField_ = false;
    position_ = offset;
    log.ReceiveFieldEnd(offset);
  }
  LineReceiver& ReceiveBody(unsigned long long offset) override {
    if (!started_ || body_ || inField_ || value_.Open() || offset < position_ || offset > size_) {
      Broken();
    }
    body_ = true;
    bodyCheck_.Bind(log.ReceiveBody(offset), offset);
    return bodyCheck_;
  }
  void ReceiveEnd(unsigned long long offset) override {
    if (!body_ || !bodyCheck_.Ended() || ended_ || offset != size_) Broken();
    ended_ = true;
    log.ReceiveEnd(offset);
  }

  void ExpectEnded() const {
    if (!ended_) Broken();
  }

  MessageLog log;

 private:
  const unsigned long long size_;
  unsigned long long position_ = 0;
  bool started_ = false;
  bool inField_ = false;
  bool body_ = false;
  bool ended_ = false;
  ValueCheck value_;
  BodyCheck bodyCheck_;
};

// The events of one feed, in pieces of the given sizes (the last size repeats).
std::vector<std::string> Frame(ConstData input, const std::vector<uint32_t>& sizes) {
  MessageCheck check(input.Length());
  MessageMaker message(check);
  LineMaker lines(message);
  lines.Start();
  uint32_t at = 0;
  for (size_t i = 0; at < input.Length(); ++i) {
    const uint32_t size = sizes[i < sizes.size() ? i : sizes.size() - 1];
    const uint32_t length = size < input.Length() - at ? size : input.Length() - at;
    lines.Receive(input.Slice(at, length));
    at += length;
  }
  lines.ReceiveEnd();
  check.ExpectEnded();
  return check.log.Joined();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  const ConstData input(data, static_cast<uint32_t>(size));
  std::vector<uint32_t> picked;
  for (size_t i = 0; i < size; ++i) picked.push_back(1 + data[i] % 13);
  picked.push_back(1);

  const std::vector<std::string> whole = Frame(input, {input.Length() + 1});
  if (Frame(input, {1}) != whole || Frame(input, picked) != whole) Broken();
  return 0;
}
