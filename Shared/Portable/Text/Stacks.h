// Two stack engines of raw fixed-size elements for the parser frameworks.
//
// Both start in storage the caller supplies (typically a local array), so a
// shallow stack never touches the heap. Elements are raw storage: typed
// wrappers construct and destroy the values themselves.
#ifndef KVE_TEXT_STACKS_H
#define KVE_TEXT_STACKS_H

#include <cstddef>
#include <cstdint>

#include "Text/ConstData.h"

// A FiniteStackBase has no room for another element.
class StackFull : public DebuggableException {};

// Unbounded: grows by heap pieces of doubling size below the caller's storage,
// and keeps the most recently emptied piece for reuse so that a stack
// oscillating around a piece boundary does not churn the allocator.
class StackBase {
 public:
  StackBase(Data storage, unsigned elementSize);
  StackBase(const StackBase&) = delete;
  StackBase& operator=(const StackBase&) = delete;
  ~StackBase();

  // Reserves one element on top and returns its first byte.
  void* Allocate() {
    // Inline for the common case: the parsers push and pop once per token.
    if (top_ - current_->start < static_cast<ptrdiff_t>(elementSize_)) AddPiece();
    top_ -= elementSize_;
    ++count_;
    return top_;
  }
  void Pop();
  // Removes n elements; n equal to the count empties the stack.
  void Pop(unsigned n) {
    if (n < count_ && uint64_t{n} * elementSize_ < static_cast<uint64_t>(current_->end - top_)) {
      count_ -= n;
      top_ += size_t{n} * elementSize_;
      return;
    }
    PopAcrossPieces(n);
  }
  // Removes every element and gives back every heap piece in use.
  void PopAll();

  uint32_t Count() const { return count_; }
  void* Top() const { return top_; }

 private:
  // Laid out by hand: a heap piece is one allocation of a header (start, end,
  // previous) followed by its storage. The header was 16 bytes with 32-bit
  // pointers; here it is rounded up to the strictest alignment so that the
  // storage after it suits any element.
  struct Piece {
    unsigned char* start;
    unsigned char* end;
    Piece* previous;
  };
  static constexpr size_t kPieceHeaderSize =
      (sizeof(Piece) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);

  void PopAcrossPieces(unsigned n);
  void AddPiece();
  void RemovePiece();
  static void FreePiece(Piece* piece);
  // Where top stands when the piece holds as many elements as fit.
  unsigned char* FullTop(const Piece& piece) const;

  Piece first_;
  uint32_t elementSize_;
  Piece* current_;
  Piece* spare_ = nullptr;
  uint32_t count_ = 0;
  unsigned char* top_;
};

// Bounded: lives entirely in the caller's storage.
class FiniteStackBase {
 public:
  FiniteStackBase(void* storage, unsigned capacity, unsigned elementSize);

  // Throws StackFull, leaving the stack unchanged, when it is full.
  void* Allocate(unsigned long /*size*/) {
    if (top_ - base_ < static_cast<ptrdiff_t>(elementSize_)) throw StackFull();
    top_ -= elementSize_;
    ++count_;
    return top_;
  }
  // Removes the top element; the argument is not used.
  void Release(void* /*element*/) {
    --count_;
    top_ += elementSize_;
  }
  void Pop(unsigned n) {
    count_ -= n;
    top_ += size_t{n} * elementSize_;
  }

  uint32_t Count() const { return count_; }
  void* Top() const { return top_; }

 private:
  unsigned char* base_;
  unsigned char* limit_;
  uint32_t elementSize_;
  uint32_t count_ = 0;
  unsigned char* top_;
};

#endif
