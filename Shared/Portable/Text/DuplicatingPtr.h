// DuplicatingPtr<T>: an owning pointer whose copies deep-copy the pointee, so
// that a value holding one (an element holding its children) copies like a value.
// T may still be incomplete where a DuplicatingPtr<T> member is declared.
#ifndef KVE_TEXT_DUPLICATING_PTR_H
#define KVE_TEXT_DUPLICATING_PTR_H

#include <utility>

template <typename T>
class DuplicatingPtr {
 public:
  DuplicatingPtr() = default;
  // Takes ownership of owned.
  explicit DuplicatingPtr(T* owned) : pointer_(owned) {}
  DuplicatingPtr(const DuplicatingPtr& other) : pointer_(Duplicate(other.pointer_)) {}
  DuplicatingPtr(DuplicatingPtr&& other) noexcept
      : pointer_(std::exchange(other.pointer_, nullptr)) {}
  virtual ~DuplicatingPtr() { delete pointer_; }

  DuplicatingPtr& operator=(const DuplicatingPtr& other) {
    if (this != &other) Reset(Duplicate(other.pointer_));
    return *this;
  }
  DuplicatingPtr& operator=(DuplicatingPtr&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.pointer_, nullptr));
    return *this;
  }

  T* Get() const { return pointer_; }
  T& operator*() const { return *pointer_; }
  T* operator->() const { return pointer_; }
  bool IsNull() const { return pointer_ == nullptr; }

  // Frees the pointee and takes ownership of owned (null by default).
  void Reset(T* owned = nullptr) {
    T* old = std::exchange(pointer_, owned);
    delete old;
  }

 private:
  static T* Duplicate(const T* pointer) { return pointer == nullptr ? nullptr : new T(*pointer); }

  T* pointer_ = nullptr;
};

#endif
