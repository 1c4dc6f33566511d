#include "Streams/MessageMaker.h"

#include "Streams/DataReader.h"
#include "Streams/LineMaker.h"

namespace {

constexpr unsigned char kColon = ':';
constexpr unsigned char kSpace = ' ';

}  // namespace

LineReceiver& HeaderMaker::operator()(MessageReceiver& receiver) {
  receiver_ = &receiver;
  return *this;
}

void HeaderMaker::Start(unsigned long long offset) {
  nameCursor_ = nameStart_;
  valueReceiver_ = &DataReceiver::Ignore();
  state_ = &HeaderMaker::AtLineStart;
  inField_ = false;
  lastBreak_ = Range<unsigned long long>(offset, offset);
}

void HeaderMaker::Receive(ConstData bytes) {
  ConstBuffer rest(bytes);
  while (!rest.IsEmpty()) (this->*state_)(rest);
}

void HeaderMaker::ReceiveLineBreak(Range<unsigned long long> position) {
  lastBreak_ = position;
  state_ = &HeaderMaker::AtLineStart;
}

void HeaderMaker::ReceiveEnd(unsigned long long offset) {
  EndValue();
  // A value whose line break is the last thing seen ends where that break
  // begins; one cut off mid-line ends at the end.
  EndField(lastBreak_.end == offset ? lastBreak_.first : offset);
}

void HeaderMaker::EndValue() {
  DataReceiver* const value = valueReceiver_;
  valueReceiver_ = &DataReceiver::Ignore();
  value->ReceiveEnd();
}

void HeaderMaker::EndField(unsigned long long offset) {
  if (!inField_) return;
  inField_ = false;
  receiver_->ReceiveFieldEnd(offset);
}

void HeaderMaker::AtLineStart(ConstBuffer& bytes) {
  if (whiteSpace_->Contains(*bytes.Cursor())) {
    // A continuation: the fold becomes one space of the current value.
    const unsigned char space = kSpace;
    valueReceiver_->Receive(ConstData(&space, 1u));
    state_ = &HeaderMaker::SkippingWhiteSpace;
    return;
  }
  EndValue();
  nameCursor_ = nameStart_;
  state_ = &HeaderMaker::InFieldName;
  EndField(lastBreak_.first);
}

void HeaderMaker::InFieldName(ConstBuffer& bytes) {
  const ConstData rest = bytes.Rest();
  const int32_t colon = rest.PositionOf(kColon);
  ConstBuffer name(colon < 0 ? rest : rest.Prefix(static_cast<uint32_t>(colon)));
  Buffer area(nameCursor_, nameEnd_);
  Ascii::LowerCase(name, area);
  nameCursor_ = area.Cursor();
  // What did not fit is dropped; a full area drops the field at the colon.
  if (colon < 0) {
    bytes.Advance(rest.Length());
    return;
  }
  bytes.Advance(static_cast<uint32_t>(colon) + 1);
  state_ = &HeaderMaker::SkippingWhiteSpace;
  if (nameCursor_ == nameEnd_) {
    valueReceiver_ = &DataReceiver::Ignore();
    return;
  }
  DataReceiver& value = receiver_->ReceiveField(lastBreak_.end, ConstData(nameStart_, nameCursor_));
  valueReceiver_ = &value;
  inField_ = true;
  value.Start();
}

void HeaderMaker::SkippingWhiteSpace(ConstBuffer& bytes) {
  while (!bytes.IsEmpty() && whiteSpace_->Contains(*bytes.Cursor())) bytes.Advance(1);
  if (!bytes.IsEmpty()) state_ = &HeaderMaker::PassingText;
}

void HeaderMaker::PassingText(ConstBuffer& bytes) {
  valueReceiver_->Receive(bytes.Rest());
  bytes.Advance(bytes.Remaining());
}

LineReceiver& MessageMaker::operator()(MessageReceiver& receiver) {
  receiver_ = &receiver;
  return *this;
}

void MessageMaker::Start(unsigned long long offset) {
  headerMaker_(*receiver_);
  current_ = &headerMaker_;
  inHeader_ = true;
  atLineStart_ = true;
  receiver_->Start(offset);
  headerMaker_.Start(offset);
}

void MessageMaker::Receive(ConstData bytes) {
  current_->Receive(bytes);
  // An empty piece leaves the line as empty as it was.
  if (!bytes.IsEmpty()) atLineStart_ = false;
}

void MessageMaker::ReceiveLineBreak(Range<unsigned long long> position) {
  if (atLineStart_ && inHeader_) {
    // The empty line ends the header; it reaches neither header nor body.
    headerMaker_.ReceiveEnd(position.first);
    inHeader_ = false;
    current_ = &receiver_->ReceiveBody(position.end);
    current_->Start(position.end);
  } else {
    current_->ReceiveLineBreak(position);
  }
  atLineStart_ = true;
}

void MessageMaker::ReceiveEnd(unsigned long long offset) {
  current_->ReceiveEnd(offset);
  if (inHeader_) {
    // No empty line came: the body is empty and sits at the end.
    current_ = &receiver_->ReceiveBody(offset);
    current_->Start(offset);
    current_->ReceiveEnd(offset);
  }
  receiver_->ReceiveEnd(offset);
}

void ReadReader(DataReader& reader, MessageReceiver& receiver) {
  MessageMaker message(receiver);
  LineMaker lines(message);
  ReadReader(reader, lines);
}
