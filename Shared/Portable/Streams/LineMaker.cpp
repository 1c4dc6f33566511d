/*
 * Frames lines by scanning each chunk for break bytes, passing the run before each break on as a
 * view, and holding the break byte in pending_. It stays there until the next byte, perhaps in a
 * later chunk, or the end decides whether the break is one or two bytes long. offset_ advances by
 * each line piece and each break, so break ranges and the end offset come out the same however the
 * stream is cut.
 */
#include "Streams/LineMaker.h"

#include "Streams/DataReader.h"

namespace {

constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;

bool IsBreakByte(unsigned char c) { return c == kCarriageReturn || c == kLineFeed; }

const unsigned char* FindBreakByte(const unsigned char* from, const unsigned char* end) {
  while (from != end && !IsBreakByte(*from)) ++from;
  return from;
}

}  // namespace

DataReceiver& LineMaker::operator()(LineReceiver& target) {
  target_ = &target;
  return *this;
}

void LineMaker::Start() { Start(0); }

void LineMaker::Start(unsigned long long offset) {
  // Zeroing pending_ drops a break left over from an earlier, abandoned stream.
  pending_ = 0;
  offset_ = offset;
  target_->Start(offset);
}

unsigned LineMaker::ReportPendingBreak(int next) {
  // Only unlike bytes pair: 13,10 and 10,13 make one break, while 13,13 makes two.
  const bool pair = (pending_ == kCarriageReturn && next == kLineFeed) ||
                    (pending_ == kLineFeed && next == kCarriageReturn);
  const unsigned length = pair ? 2 : 1;
  // The target hears of the break before any state moves, so that a throw
  // leaves the maker where it stood.
  target_->ReceiveLineBreak(Range<unsigned long long>(offset_, offset_ + length));
  offset_ += length;
  pending_ = 0;
  return length;
}

void LineMaker::Receive(ConstData chunk) {
  const unsigned char* at = chunk.Start();
  const unsigned char* const end = chunk.End();
  while (at != end) {
    // A pending 13 followed by 10 reports offset..offset+2 and skips the 10; any other byte makes
    // the break one byte long and is then scanned as usual.
    if (pending_ != 0 && ReportPendingBreak(*at) == 2) ++at;
    const unsigned char* const lineEnd = FindBreakByte(at, end);
    if (lineEnd != at) {
      target_->Receive(ConstData(at, lineEnd));
      offset_ += static_cast<unsigned long long>(lineEnd - at);
      at = lineEnd;
    }
    // The break byte is held rather than reported, since its partner may be the first byte of the
    // next chunk.
    if (at != end) pending_ = *at++;
  }
}

void LineMaker::ReceiveEnd() {
  // -1 matches no break byte, so a break still pending at the end is one byte long.
  if (pending_ != 0) ReportPendingBreak(-1);
  target_->ReceiveEnd(offset_);
}

void ReadReader(DataReader& reader, LineReceiver& receiver) {
  // The maker lives on the stack for the one read and passes the reader's bytes on to receiver as
  // lines.
  LineMaker maker(receiver);
  ReadReader(reader, maker);
}
