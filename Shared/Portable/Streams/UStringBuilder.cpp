#include "Streams/UStringBuilder.h"

#include <algorithm>
#include <cstddef>

template <class Tag>
void UStringBuilder<Tag>::Start(Tag /*tag*/) {
  // Release first (holding two buffers at once is never needed here), and
  // leave a consistent empty state should the allocation fail.
  start_.reset();
  end_ = nullptr;
  capacity_ = 0;
  start_.reset(new Unit[initialCapacity_]);
  capacity_ = initialCapacity_;
  end_ = start_.get();
}

template <class Tag>
void UStringBuilder<Tag>::Receive(ConstArrayOf<Unit> run) {
  const size_t held = static_cast<size_t>(end_ - start_.get());
  const size_t needed = held + run.Length();
  if (needed > capacity_) {
    const size_t grown = std::max(needed, capacity_ * 2);
    std::unique_ptr<Unit[]> larger(new Unit[grown]);
    std::copy(start_.get(), end_, larger.get());
    start_ = std::move(larger);
    capacity_ = grown;
    end_ = start_.get() + held;
  }
  end_ = std::copy(run.Start(), run.End(), end_);
}

template <class Tag>
uint32_t UStringBuilder<Tag>::SizeOfReceivedBytes(ConstArrayOf<Unit> run) const {
  return static_cast<uint32_t>(end_ - start_.get()) + run.Length();
}

template class UStringBuilder<UTF8>;
template class UStringBuilder<UTF32>;
