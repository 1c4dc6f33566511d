// Streaming transcoders: a text receiver in one encoding that passes the same
// text on to a receiver in another encoding.
//
// A sequence cut by a chunk boundary is held back (at most three units) and
// completed by the next Receive, so the output does not depend on how the
// input is cut. Output is gathered in a fixed area on the stack and handed on
// in runs; nothing is allocated.
//
// Two directions exist: UTF-16 to UTF-8 and UTF-8 to UTF-32.
#ifndef KVE_STREAMS_STREAM_TRANSCODER_H
#define KVE_STREAMS_STREAM_TRANSCODER_H

#include <cstdint>

#include "Streams/UTextReceiver.h"
#include "Text/UnicodeText.h"

template <class To, class From>
class GenericTranscoder : protected UTextReceiver<From> {
 public:
  using FromUnit = typename From::Unit;
  using ToUnit = typename To::Unit;

  // Forgets anything held back from an earlier stream, then starts the target.
  void Start(From tag) override;
  // Throws InvalidTextEncoding on a malformed sequence; what was already
  // handed to the target stays there.
  void Receive(ConstArrayOf<FromUnit> run) override;
  // Throws InvalidTextEncoding when the text ends inside a sequence.
  void ReceiveEnd() override;

 protected:
  explicit GenericTranscoder(UTextReceiver<To>& target) : target_(&target) {}

 private:
  UTextReceiver<To>* target_;
  uint32_t pendingCount_ = 0;  // 0 to 3
  FromUnit pending_[3] = {};
};

// The class callers instantiate: bound to its target for its whole life.
template <class To, class From>
class StreamTranscoder : public GenericTranscoder<To, From> {
 public:
  explicit StreamTranscoder(UTextReceiver<To>& target) : GenericTranscoder<To, From>(target) {}

  // This transcoder as the target of an earlier stage.
  UTextReceiver<From>& Receiver() { return *this; }
};

template <>
void GenericTranscoder<UTF8, UTF16>::Receive(ConstArrayOf<char16_t> run);
template <>
void GenericTranscoder<UTF32, UTF8>::Receive(ConstArrayOf<unsigned char> run);

extern template class GenericTranscoder<UTF8, UTF16>;
extern template class GenericTranscoder<UTF32, UTF8>;

#endif
