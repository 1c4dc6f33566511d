// A text receiver that collects what it receives into a growable buffer of
// its own, for the one-call transcoders and anyone else who wants a whole
// string out of a stream.
#ifndef KVE_STREAMS_U_STRING_BUILDER_H
#define KVE_STREAMS_U_STRING_BUILDER_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Streams/UTextReceiver.h"
#include "Text/UnicodeText.h"

template <class Tag>
class UStringBuilder : protected UTextReceiver<Tag> {
 public:
  using Unit = typename Tag::Unit;

  // No buffer exists until Start.
  explicit UStringBuilder(size_t initialCapacity) : initialCapacity_(initialCapacity) {}

  // A fresh, empty buffer of the initial capacity in place of any earlier one.
  void Start(Tag tag) override;
  // Grows to the larger of what is needed and twice the capacity.
  void Receive(ConstArrayOf<Unit> run) override;
  // Units held plus units in the run.
  uint32_t SizeOfReceivedBytes(ConstArrayOf<Unit> run) const override;

  // What has been received since Start; valid until the next Start or Receive.
  ConstArrayOf<Unit> Content() const { return {start_.get(), end_}; }
  size_t Capacity() const { return capacity_; }
  // This builder as the target of a stream.
  UTextReceiver<Tag>& Receiver() { return *this; }

 private:
  size_t initialCapacity_;
  size_t capacity_ = 0;
  std::unique_ptr<Unit[]> start_;
  Unit* end_ = nullptr;
};

extern template class UStringBuilder<UTF8>;
extern template class UStringBuilder<UTF32>;

#endif
