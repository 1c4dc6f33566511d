/*
 * StackBase fills each piece from its end downward, links a heap piece of twice the current size
 * below when room runs out, and on emptying a heap piece steps back to the one below, keeping the
 * emptied piece as the spare the next growth reuses.
 */
#include "Text/Stacks.h"

#include <new>

StackBase::StackBase(Data storage, unsigned elementSize)
    : first_{storage.Start(), storage.End(), nullptr},
      elementSize_(elementSize),
      current_(&first_),
      top_(storage.End()) {}

// PopAll leaves at most one heap piece, the spare, so freeing it here gives back every allocation.
StackBase::~StackBase() {
  PopAll();
  FreePiece(spare_);
}

void StackBase::Pop() {
  --count_;
  top_ += elementSize_;
  if (top_ == current_->end) RemovePiece();
}

void StackBase::PopAcrossPieces(unsigned n) {
  // Also catches n above the count, so count_ cannot wrap below zero.
  if (n >= count_) {
    PopAll();
    return;
  }
  count_ -= n;
  uint64_t bytes = uint64_t{n} * elementSize_;
  // The >= removes a piece this pop empties exactly, so a current heap piece is never left empty,
  // as Pop also ensures.
  while (bytes >= static_cast<uint64_t>(current_->end - top_)) {
    bytes -= static_cast<uint64_t>(current_->end - top_);
    RemovePiece();
  }
  top_ += bytes;
}

void StackBase::PopAll() {
  count_ = 0;
  while (top_ != current_->end) {
    top_ = current_->end;
    RemovePiece();
  }
}

void StackBase::AddPiece() {
  Piece* piece = spare_;
  spare_ = nullptr;
  if (piece == nullptr) {
    const size_t storage = 2 * static_cast<size_t>(current_->end - current_->start);
    // Never smaller than one element, even over an empty first piece.
    const size_t size = storage < elementSize_ ? elementSize_ : storage;
    // Header and storage share one allocation; kPieceHeaderSize keeps the storage after the header
    // aligned for any element.
    unsigned char* block = static_cast<unsigned char*>(::operator new(size + kPieceHeaderSize));
    piece = new (block) Piece{block + kPieceHeaderSize, block + kPieceHeaderSize + size, nullptr};
  }
  piece->previous = current_;
  current_ = piece;
  top_ = piece->end;
}

void StackBase::RemovePiece() {
  if (current_->previous == nullptr) return;  // the caller's storage stays
  FreePiece(spare_);
  spare_ = current_;
  current_ = current_->previous;
  top_ = FullTop(*current_);  // it was full when the next piece was added
}

// With 20 bytes and 8-byte elements two fit, so top lands at start + 4, where Allocate sees only 4
// bytes and adds a piece.
unsigned char* StackBase::FullTop(const Piece& piece) const {
  const size_t fitting = static_cast<size_t>(piece.end - piece.start) / elementSize_;
  return piece.end - fitting * elementSize_;
}

void StackBase::FreePiece(Piece* piece) {
  if (piece != nullptr) ::operator delete(piece);
}

// size_t{capacity} keeps the product from wrapping in 32 bits.
FiniteStackBase::FiniteStackBase(void* storage, unsigned capacity, unsigned elementSize)
    : base_(static_cast<unsigned char*>(storage)),
      limit_(base_ + size_t{capacity} * elementSize),
      elementSize_(elementSize),
      top_(limit_) {}
