// The reference-counted objects of the platform layer: strings, URLs, data
// blocks, dictionaries and the other property-list values.
//
// An object is made with one reference, which belongs to whoever made it.
// CFRetain adds a reference, CFRelease gives one up and destroys the object
// with the last. Objects never change after they are made, so one object can
// be shared by any number of holders and threads; the count is atomic.
//
// Raw references (`const PlatformString*` and so on, spelled CFStringRef ...)
// are what the functions of the layer take and return; the Auto holders own
// exactly one reference each and are what code keeps.
#ifndef KVE_PLATFORM_PLATFORM_OBJECT_H
#define KVE_PLATFORM_PLATFORM_OBJECT_H

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

class PlatformObject {
 public:
  enum class Kind : uint8_t { kString, kURL, kData, kDictionary, kArray, kNumber, kBoolean, kDate };

  PlatformObject(const PlatformObject&) = delete;
  PlatformObject& operator=(const PlatformObject&) = delete;

  Kind GetKind() const { return kind_; }

 protected:
  explicit PlatformObject(Kind kind) : kind_(kind) {}
  // Only CFRelease destroys objects.
  virtual ~PlatformObject() = default;

 private:
  friend const PlatformObject* CFRetain(const PlatformObject* object);
  friend void CFRelease(const PlatformObject* object);
  friend long CFGetRetainCount(const PlatformObject* object);

  mutable std::atomic<long> references_{1};
  const Kind kind_;
};

using CFTypeRef = const PlatformObject*;

// Adds a reference and returns object; a null object stays null.
CFTypeRef CFRetain(CFTypeRef object);
// Gives up a reference; the last one destroys the object. Null is ignored.
void CFRelease(CFTypeRef object);
// For tests of reference ownership; 0 for null.
long CFGetRetainCount(CFTypeRef object);

// The object as its own class, or null when it is of another kind (or null).
template <typename T>
const T* PlatformCast(CFTypeRef object) {
  return object != nullptr && object->GetKind() == T::kKind ? static_cast<const T*>(object)
                                                            : nullptr;
}

// Owns one reference to a T, or none. Copies take a reference of their own;
// moves hand the reference over.
template <typename T>
class AutoRef {
 public:
  AutoRef() = default;
  // Takes over the caller's reference.
  explicit AutoRef(const T* adopted) noexcept : object_(adopted) {}
  AutoRef(const AutoRef& other) noexcept : object_(Retained(other.object_)) {}
  AutoRef(AutoRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  // A holder of a derived class hands its reference to a holder of a base;
  // implicit, as a pointer to the derived class converts to one to the base.
  template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
  // NOLINTNEXTLINE(google-explicit-constructor)
  AutoRef(AutoRef<U>&& other) noexcept : object_(other.Detach()) {}
  AutoRef& operator=(const AutoRef& other) noexcept {
    if (this != &other) Reset(Retained(other.object_));
    return *this;
  }
  AutoRef& operator=(AutoRef&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.object_, nullptr));
    return *this;
  }
  ~AutoRef() { Dispose(object_); }

  const T* Get() const { return object_; }
  // Implicit: the holder passes wherever the platform's calls take the plain
  // reference, which they retain themselves when they keep it.
  // NOLINTNEXTLINE(google-explicit-constructor)
  operator const T*() const { return object_; }
  const T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

  // Takes over adopted and releases the reference held before.
  void Reset(const T* adopted = nullptr) noexcept { Dispose(std::exchange(object_, adopted)); }
  // Hands the reference to the caller, who must release it.
  const T* Detach() noexcept { return std::exchange(object_, nullptr); }

  // A holder with a reference of its own to object.
  static AutoRef Retaining(const T* object) { return AutoRef(Retained(object)); }

 protected:
  static void Dispose(const T* object) noexcept {
    if (object != nullptr) CFRelease(object);
  }

 private:
  static const T* Retained(const T* object) noexcept {
    if (object != nullptr) CFRetain(object);
    return object;
  }

  const T* object_ = nullptr;
};

// Makes a new object with its first reference in a holder.
template <typename T, typename... Args>
AutoRef<T> MakePlatformObject(Args&&... args) {
  // The count lives inside the object, so it is made with new and only
  // CFRelease deletes it.
  return AutoRef<T>(new T(std::forward<Args>(args)...));
}

#endif
