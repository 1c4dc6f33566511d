// ListPL<T>: a singly linked list that owns its items and carries its own
// enumeration cursor.
//
// Callers walk a list with ResetEnum followed by GetCount calls of GetNext.
// The cursor belongs to the list, not to the caller, so enumeration counts as
// a const operation and two interleaved walks of one list disturb each other.
#ifndef KVE_TEXT_LIST_PL_H
#define KVE_TEXT_LIST_PL_H

#include <cstdint>
#include <utility>

#include "Text/DebuggableException.h"

class NoMoreItemsException : public ExceptionPL {
 public:
  NoMoreItemsException() : ExceptionPL("A ListPL iterator walked off the end of the list.") {}
};

template <typename T>
class ListPL {
 public:
  ListPL() = default;
  ListPL(const ListPL& other) {
    try {
      for (const Node* node = other.head_; node != nullptr; node = node->next) {
        Node* copy = AppendNode(node->item);
        if (node == other.cursor_) cursor_ = copy;
      }
    } catch (...) {
      MakeEmpty();
      throw;
    }
  }
  ListPL(ListPL&& other) noexcept { TakeNodesOf(other); }
  ListPL& operator=(const ListPL& other) {
    if (this != &other) {
      ListPL copy(other);
      MakeEmpty();
      TakeNodesOf(copy);
    }
    return *this;
  }
  ListPL& operator=(ListPL&& other) noexcept {
    if (this != &other) {
      MakeEmpty();
      TakeNodesOf(other);
    }
    return *this;
  }
  virtual ~ListPL() { MakeEmpty(); }

  // Returns the stored copy, which lives as long as the list keeps it.
  virtual T* Append(const T& item) { return &AppendNode(item)->item; }
  virtual void ResetEnum() const { cursor_ = head_; }

  const T& GetNext() const { return Advance(); }
  T& GetNext() { return Advance(); }

  uint32_t GetCount() const { return count_; }

  void MakeEmpty() {
    // Iterative, so that long lists do not recurse deeply.
    while (head_ != nullptr) {
      Node* next = head_->next;
      delete head_;
      head_ = next;
    }
    count_ = 0;
    tail_ = nullptr;
    cursor_ = nullptr;
  }

 private:
  struct Node {
    explicit Node(const T& value) : item(value) {}
    Node* next = nullptr;
    T item;
  };

  Node* AppendNode(const T& item) {
    Node* node = new Node(item);
    if (tail_ == nullptr) {
      head_ = node;
    } else {
      tail_->next = node;
    }
    tail_ = node;
    ++count_;
    return node;
  }

  T& Advance() const {
    if (cursor_ == nullptr) throw NoMoreItemsException();
    Node* node = cursor_;
    cursor_ = node->next;
    return node->item;
  }

  // Moves other's nodes here; this list must be empty.
  void TakeNodesOf(ListPL& other) noexcept {
    count_ = std::exchange(other.count_, 0);
    head_ = std::exchange(other.head_, nullptr);
    tail_ = std::exchange(other.tail_, nullptr);
    cursor_ = std::exchange(other.cursor_, nullptr);
  }

  uint32_t count_ = 0;
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  mutable Node* cursor_ = nullptr;  // the node the next GetNext returns
};

#endif
