// Frames a line stream as a message: header lines "name: value", a value
// folded onto following lines that start with a tab or space, an empty line,
// then the body.
//
// Malformed header lines are dropped without a word: a line with no colon,
// and a field whose name does not fit the 48-byte name area (47 bytes is the
// longest name delivered). Names are collected lower-cased and untrimmed;
// a value starts at its first byte that is not white space, and each fold
// (break plus the white space after it) reaches the value as one space.
// Values and body lines are passed on as views of the input: nothing here
// allocates.
#ifndef KVE_STREAMS_MESSAGE_MAKER_H
#define KVE_STREAMS_MESSAGE_MAKER_H

#include "Streams/LineReceiver.h"
#include "Streams/MessageReceiver.h"
#include "Text/Ascii.h"

// The header half: turns header lines into field events. Holds pointers into
// its own name area, so it is not copied.
class HeaderMaker : public LineReceiver {
 public:
  HeaderMaker() = default;
  explicit HeaderMaker(MessageReceiver& receiver) : receiver_(&receiver) {}
  HeaderMaker(const HeaderMaker&) = delete;
  HeaderMaker& operator=(const HeaderMaker&) = delete;

  LineReceiver& operator()(MessageReceiver& receiver);

  void Start(unsigned long long offset) override;
  void Receive(ConstData bytes) override;
  void ReceiveLineBreak(Range<unsigned long long> position) override;
  // Ends the value being passed on and the field it belongs to.
  void ReceiveEnd(unsigned long long offset) override;

 private:
  static constexpr unsigned kNameAreaSize = 48;
  // A handler consumes some of the bytes and may move to another state.
  using Handler = void (HeaderMaker::*)(ConstBuffer& bytes);

  void AtLineStart(ConstBuffer& bytes);
  void InFieldName(ConstBuffer& bytes);
  void SkippingWhiteSpace(ConstBuffer& bytes);
  void PassingText(ConstBuffer& bytes);

  void EndValue();
  void EndField(unsigned long long offset);

  MessageReceiver* receiver_ = nullptr;
  const ByteSet* whiteSpace_ = &Ascii::LinearWhiteSpace();
  Handler state_ = &HeaderMaker::AtLineStart;
  unsigned char* nameCursor_ = nameArea_;
  unsigned char* nameEnd_ = nameArea_ + kNameAreaSize;
  unsigned char* nameStart_ = nameArea_;
  unsigned char nameArea_[kNameAreaSize];
  DataReceiver* valueReceiver_ = &DataReceiver::Ignore();
  Range<unsigned long long> lastBreak_;
  bool inField_ = false;
};

// The whole message: the header through a HeaderMaker until the first empty
// line, then the body into the receiver's body line receiver. A message
// without an empty line has an empty body at its end.
class MessageMaker : public LineReceiver {
 public:
  MessageMaker() = default;
  explicit MessageMaker(MessageReceiver& receiver) : receiver_(&receiver) {}

  LineReceiver& operator()(MessageReceiver& receiver);

  void Start(unsigned long long offset) override;
  void Receive(ConstData bytes) override;
  void ReceiveLineBreak(Range<unsigned long long> position) override;
  void ReceiveEnd(unsigned long long offset) override;

 private:
  MessageReceiver* receiver_ = nullptr;
  HeaderMaker headerMaker_;
  bool atLineStart_ = true;
  bool inHeader_ = true;
  LineReceiver* current_ = &headerMaker_;
};

#endif
