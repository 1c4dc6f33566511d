#include "XML/XMLElementPL.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "Text/Ascii.h"

namespace {

// Bump allocation in blocks that are freed all at once.
class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena() {
    // Unsized: the sized form is no part of every compiler's C++17 by default.
    for (char* const block : blocks_) ::operator delete(block);
  }

  // size bytes at a multiple of alignment (at most the blocks' own).
  char* Allocate(size_t size, size_t alignment) {
    const size_t pad = (alignment - reinterpret_cast<uintptr_t>(top_) % alignment) % alignment;
    if (top_ != nullptr && static_cast<size_t>(end_ - top_) >= size + pad) {
      char* const at = top_ + pad;
      top_ = at + size;
      return at;
    }
    // A request of more than half a block gets a block of its own, so that
    // the current block's room is not given up for it.
    if (size > nextBlockSize_ / 2) return NewBlock(size);
    top_ = NewBlock(nextBlockSize_);
    end_ = top_ + nextBlockSize_;
    nextBlockSize_ = std::min(nextBlockSize_ * 2, kLargestBlock);
    char* const at = top_;
    top_ += size;
    return at;
  }

  // Grows the allocation that ends at end by more bytes in place, when it is
  // the last one made and its block has the room.
  bool Extend(const char* end, size_t more) {
    if (end != top_ || static_cast<size_t>(end_ - top_) < more) return false;
    top_ += more;
    return true;
  }

 private:
  static constexpr size_t kFirstBlock = 4096;
  static constexpr size_t kLargestBlock = 4u << 20;
  // Blocks from this size on are made present at once.
  static constexpr size_t kPresentBlock = 2u << 20;

  char* NewBlock(size_t size) {
    // The slot first, so that no block is ever held by nothing; a slot left
    // empty by a failed allocation is freed as null.
    char*& slot = blocks_.emplace_back(nullptr);
    char* const bytes = slot = static_cast<char*>(::operator new(size));
    if (size >= kPresentBlock) MakePresent(bytes, size);
    return bytes;
  }

  // Touching fresh memory a page at a time, one fault each, costs more than
  // building the tree in it, most of all in a virtual machine, so a large
  // block's pages are made present at once. Only the block's own whole pages
  // are asked for, and the request leaves nothing behind on them: the block
  // comes from the heap, and whatever later reuses its memory must find it
  // as any other heap memory. (Advice that stays with the pages, such as
  // asking for huge pages, would outlive the block.)
  static void MakePresent(char* bytes, size_t size) {
#ifdef MADV_POPULATE_WRITE
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = reinterpret_cast<uintptr_t>(bytes);
    const uintptr_t first = (begin + page - 1) / page * page;
    const uintptr_t end = (begin + size) / page * page;
    // Rounded inside the block: the pointer comes from the block's own address.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    if (first < end) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    static_cast<void>(bytes);
    static_cast<void>(size);
#endif
  }

  std::vector<char*> blocks_;
  char* top_ = nullptr;
  char* end_ = nullptr;
  size_t nextBlockSize_ = kFirstBlock;
};

constexpr size_t kHeaderSize = 8;
constexpr size_t kLargestText = std::numeric_limits<uint32_t>::max();

uint32_t LoadSize(const char* bytes) {
  uint32_t size;
  std::memcpy(&size, bytes - kHeaderSize, sizeof size);
  return size;
}

uint32_t LoadRoom(const char* bytes) {
  uint32_t room;
  std::memcpy(&room, bytes - kHeaderSize + sizeof(uint32_t), sizeof room);
  return room;
}

void StoreSize(char* bytes, size_t size) {
  const uint32_t value = static_cast<uint32_t>(size);
  std::memcpy(bytes - kHeaderSize, &value, sizeof value);
}

void StoreRoom(char* bytes, size_t room) {
  const uint32_t value = static_cast<uint32_t>(room);
  std::memcpy(bytes - kHeaderSize + sizeof(uint32_t), &value, sizeof value);
}

// Room for room bytes after a header; nothing in it yet.
char* NewRecord(Arena& arena, size_t room) {
  if (room > kLargestText) throw std::length_error("XML text beyond 4 GiB");
  char* const bytes = arena.Allocate(kHeaderSize + room, 1) + kHeaderSize;
  StoreSize(bytes, 0);
  StoreRoom(bytes, room);
  return bytes;
}

// From the size and the first and last eight bytes: names differ there, and
// the table compares whole names anyway.
uint64_t HashOf(std::string_view bytes) {
  uint64_t head = 0;
  uint64_t tail = 0;
  const size_t n = std::min<size_t>(bytes.size(), sizeof head);
  if (n != 0) {
    std::memcpy(&head, bytes.data(), n);
    std::memcpy(&tail, bytes.data() + bytes.size() - n, n);
  }
  uint64_t hash = (head * 0x9E3779B97F4A7C15u) ^ (tail + bytes.size()) * 0xC2B2AE3D27D4EB4Fu;
  return hash ^ (hash >> 29);
}

// Names are short: eight bytes at a time, without a call.
bool SameBytes(const char* a, const char* b, size_t size) {
  uint64_t x;
  uint64_t y;
  for (; size >= sizeof x; a += sizeof x, b += sizeof x, size -= sizeof x) {
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    if (x != y) return false;
  }
  for (; size != 0; ++a, ++b, --size) {
    if (*a != *b) return false;
  }
  return true;
}

// Low bits of Text::treeWord_, beside the Tree's address.
constexpr uintptr_t kOddDepth = 1;
constexpr uintptr_t kHasReusePosition = 2;
constexpr uintptr_t kFlags = kOddDepth | kHasReusePosition;

}  // namespace

// The storage of one tree. Texts go to one of two arenas by the parity of
// their element's depth: a parent's text and its children's then never share
// an arena, so the text that grows between children usually still ends the
// arena and grows in place.
class alignas(8) XMLElementPL::Tree {
 public:
  explicit Tree(const XMLElementPL* treeOwner) : owner(treeOwner) {}

  // The stored copy of name, one per distinct name.
  const char* Intern(std::string_view name) {
    if (nameCount_ * 2 >= names_.size()) Rehash(std::max<size_t>(64, names_.size() * 2));
    const size_t mask = names_.size() - 1;
    for (size_t slot = HashOf(name) & mask;; slot = (slot + 1) & mask) {
      const char* const stored = names_[slot];
      if (stored == nullptr) {
        char* const bytes = NewRecord(nameArena_, name.size());
        if (!name.empty()) std::memcpy(bytes, name.data(), name.size());
        StoreSize(bytes, name.size());
        names_[slot] = bytes;
        ++nameCount_;
        return bytes;
      }
      if (LoadSize(stored) == name.size() && SameBytes(stored, name.data(), name.size())) {
        return stored;
      }
    }
  }

  const XMLElementPL* const owner;
  Arena elements;
  Arena texts[2];
  // Stable places for the attribute lists the elements point to.
  std::deque<std::vector<Attribute>> attributeLists;
  // Only elements that were Reset with children have an entry.
  std::unordered_map<const XMLElementPL*, XMLElementPL*> reusePositions;
  // Children that GetElementList trimmed, each with what lies below it: new
  // children are made of them first, so that a long-lived parser reading
  // documents of changing shapes needs no more room than its largest one.
  std::vector<XMLElementPL*> spares;

 private:
  void Rehash(size_t slots) {
    std::vector<const char*> rehashed(slots, nullptr);
    for (const char* stored : names_) {
      if (stored == nullptr) continue;
      size_t slot = HashOf(std::string_view(stored, LoadSize(stored))) & (slots - 1);
      while (rehashed[slot] != nullptr) slot = (slot + 1) & (slots - 1);
      rehashed[slot] = stored;
    }
    names_.swap(rehashed);
  }

  Arena nameArena_;
  std::vector<const char*> names_;
  size_t nameCount_ = 0;
};

namespace {

XMLElementPL::Tree& TreeOf(uintptr_t treeWord) {
  // The word is a Tree's address with flags in its alignment bits.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return *reinterpret_cast<XMLElementPL::Tree*>(treeWord & ~kFlags);
}

}  // namespace

XMLElementPL::Text& XMLElementPL::Text::operator+=(std::string_view piece) {
  if (piece.empty()) return *this;
  Arena& arena = TreeOf(treeWord_).texts[treeWord_ & kOddDepth];
  char* bytes = const_cast<char*>(bytes_);
  const size_t size = this->size();
  if (piece.size() > kLargestText - size) throw std::length_error("XML text beyond 4 GiB");
  const size_t needed = size + piece.size();
  const size_t room = bytes == nullptr ? 0 : LoadRoom(bytes);
  if (needed > room) {
    if (bytes != nullptr && arena.Extend(bytes + room, needed - room)) {
      StoreRoom(bytes, needed);
    } else {
      // Doubling keeps the copies of a text that grows between children few.
      char* const moved = NewRecord(
          arena, bytes == nullptr ? needed : std::max(needed, std::min(2 * room, kLargestText)));
      if (size != 0) std::memcpy(moved, bytes, size);
      bytes = moved;
    }
  }
  std::memmove(bytes + size, piece.data(), piece.size());
  StoreSize(bytes, needed);
  bytes_ = bytes;
  return *this;
}

XMLElementPL::Text& XMLElementPL::Text::operator=(std::string_view replacement) {
  if (bytes_ != nullptr && replacement.size() <= LoadRoom(bytes_)) {
    char* const bytes = const_cast<char*>(bytes_);
    if (!replacement.empty()) std::memmove(bytes, replacement.data(), replacement.size());
    StoreSize(bytes, replacement.size());
    return *this;
  }
  bytes_ = nullptr;
  return *this += replacement;
}

const std::vector<XMLElementPL::Attribute>& XMLElementPL::Attributes::List() const {
  static const std::vector<Attribute> none;
  return list_ == nullptr ? none : *list_;
}

size_t XMLElementPL::Children::size() const {
  size_t count = 0;
  for (auto i = begin(); i != end(); ++i) ++count;
  return count;
}

XMLElementPL::XMLElementPL(const std::string& name, const std::vector<Attribute>& attributes) {
  auto tree = std::make_unique<Tree>(this);
  text.treeWord_ = reinterpret_cast<uintptr_t>(tree.get());
  this->name.bytes_ = tree->Intern(name);
  SetAttributes(attributes);
  static_cast<void>(tree.release());  // from here on the destructor frees it
}

XMLElementPL::XMLElementPL(const std::string& name, const AttributePointers& attributes) {
  auto tree = std::make_unique<Tree>(this);
  text.treeWord_ = reinterpret_cast<uintptr_t>(tree.get());
  this->name.bytes_ = tree->Intern(name);
  SetAttributes(attributes);
  static_cast<void>(tree.release());
}

XMLElementPL::XMLElementPL(const XMLElementPL& other) {
  auto tree = std::make_unique<Tree>(this);
  text.treeWord_ = reinterpret_cast<uintptr_t>(tree.get());
  CopyContentsOf(other);
  static_cast<void>(tree.release());
}

XMLElementPL::XMLElementPL(Tree& tree, bool oddDepth, std::string_view childName,
                           const AttributePointers& childAttributes) {
  text.treeWord_ = reinterpret_cast<uintptr_t>(&tree) | (oddDepth ? kOddDepth : 0);
  name.bytes_ = tree.Intern(childName);
  SetAttributes(childAttributes);
}

XMLElementPL& XMLElementPL::operator=(const XMLElementPL& other) {
  if (this != &other) {
    // other may lie inside this element, or this inside other.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const XMLElementPL copy(other);
    SetReusePosition(nullptr);
    lastChild_ = nullptr;
    CopyContentsOf(copy);
  }
  return *this;
}

// Children live in their Tree's blocks and are never destroyed one by one:
// freeing the Tree frees them all, however deep the tree.
XMLElementPL::~XMLElementPL() {
  Tree* const tree = &OwnTree();
  if (tree->owner == this) delete tree;
}

XMLElementPL::Tree& XMLElementPL::OwnTree() const { return TreeOf(text.treeWord_); }

void XMLElementPL::SetAttributes(const AttributePointers& newAttributes) {
  if (newAttributes.empty() && attributes.list_ == nullptr) return;
  if (attributes.list_ == nullptr) attributes.list_ = &OwnTree().attributeLists.emplace_back();
  std::vector<Attribute>& list = *attributes.list_;
  list.clear();
  list.reserve(newAttributes.size());
  for (const Attribute* attribute : newAttributes) list.push_back(*attribute);
}

void XMLElementPL::SetAttributes(const std::vector<Attribute>& newAttributes) {
  if (newAttributes.empty() && attributes.list_ == nullptr) return;
  if (attributes.list_ == nullptr) attributes.list_ = &OwnTree().attributeLists.emplace_back();
  *attributes.list_ = newAttributes;
}

void XMLElementPL::Reset(std::string_view newName, const AttributePointers& newAttributes) {
  name.bytes_ = OwnTree().Intern(newName);
  SetAttributes(newAttributes);
  if (text.bytes_ != nullptr) StoreSize(const_cast<char*>(text.bytes_), 0);
  if (lastChild_ != nullptr) SetReusePosition(lastChild_->nextSibling_);
}

XMLElementPL* XMLElementPL::AddChildElement(std::string_view childName,
                                            const AttributePointers& childAttributes) {
  if (XMLElementPL* const reused = ReusePosition()) {
    SetReusePosition(reused == lastChild_ ? nullptr : reused->nextSibling_);
    reused->Reset(childName, childAttributes);
    return reused;
  }
  Tree& tree = OwnTree();
  XMLElementPL* child;
  if (!tree.spares.empty()) {
    child = tree.spares.back();
    child->Reset(childName, childAttributes);
    tree.spares.pop_back();
  } else {
    void* const place = tree.elements.Allocate(sizeof(XMLElementPL), alignof(XMLElementPL));
    child = new (place)
        XMLElementPL(tree, (text.treeWord_ & kOddDepth) == 0, childName, childAttributes);
  }
  Append(child);
  return child;
}

XMLElementPL* XMLElementPL::AddChildElement(const XMLElementPL& child) {
  XMLElementPL* const copy = NewCopyOf(child);
  if (XMLElementPL* const position = ReusePosition()) {
    InsertBefore(copy, position);
  } else {
    Append(copy);
  }
  return copy;
}

XMLElementPL::Children XMLElementPL::GetElementList() const {
  if (XMLElementPL* const position = ReusePosition()) {
    // Room first, so that nothing below can fail halfway.
    Tree& tree = OwnTree();
    size_t trimmed = 1;
    for (const XMLElementPL* spare = position; spare != lastChild_; spare = spare->nextSibling_) {
      ++trimmed;
    }
    tree.spares.reserve(tree.spares.size() + trimmed);
    for (XMLElementPL* spare = position;; spare = spare->nextSibling_) {
      tree.spares.push_back(spare);
      if (spare == lastChild_) break;
    }
    XMLElementPL* const first = lastChild_->nextSibling_;
    if (position == first) {
      lastChild_ = nullptr;
    } else {
      XMLElementPL* kept = first;
      while (kept->nextSibling_ != position) kept = kept->nextSibling_;
      kept->nextSibling_ = first;
      lastChild_ = kept;
    }
    SetReusePosition(nullptr);
  }
  return Children(lastChild_);
}

void XMLElementPL::Append(XMLElementPL* child) {
  if (lastChild_ == nullptr) {
    child->nextSibling_ = child;
  } else {
    child->nextSibling_ = lastChild_->nextSibling_;
    lastChild_->nextSibling_ = child;
  }
  lastChild_ = child;
}

void XMLElementPL::InsertBefore(XMLElementPL* child, XMLElementPL* position) {
  XMLElementPL* before = lastChild_;
  while (before->nextSibling_ != position) before = before->nextSibling_;
  child->nextSibling_ = position;
  before->nextSibling_ = child;
}

XMLElementPL* XMLElementPL::ReusePosition() const {
  if ((text.treeWord_ & kHasReusePosition) == 0) return nullptr;
  return OwnTree().reusePositions.at(this);
}

void XMLElementPL::SetReusePosition(XMLElementPL* position) const {
  Tree& tree = OwnTree();
  if (position == nullptr) {
    if ((text.treeWord_ & kHasReusePosition) == 0) return;
    tree.reusePositions.erase(this);
    text.treeWord_ &= ~kHasReusePosition;
  } else {
    tree.reusePositions[this] = position;
    text.treeWord_ |= kHasReusePosition;
  }
}

void XMLElementPL::CopyContentsOf(const XMLElementPL& other) {
  name.bytes_ = OwnTree().Intern(other.name.View());
  SetAttributes(other.attributes.List());
  text = other.text.View();
  // Level by level through an explicit list: input decides the depth.
  std::vector<std::pair<const XMLElementPL*, XMLElementPL*>> pending{{&other, this}};
  while (!pending.empty()) {
    const auto [source, target] = pending.back();
    pending.pop_back();
    if (source->lastChild_ == nullptr) continue;
    const XMLElementPL* const stop = source->ReusePosition();
    for (const XMLElementPL* child = source->lastChild_->nextSibling_; child != stop;
         child = child == source->lastChild_ ? stop : child->nextSibling_) {
      XMLElementPL* const copy = target->AddChildElement(child->name.View(), {});
      copy->SetAttributes(child->attributes.List());
      copy->text = child->text.View();
      pending.emplace_back(child, copy);
    }
  }
}

XMLElementPL* XMLElementPL::NewCopyOf(const XMLElementPL& other) {
  Tree& tree = OwnTree();
  void* const place = tree.elements.Allocate(sizeof(XMLElementPL), alignof(XMLElementPL));
  XMLElementPL* const copy =
      new (place) XMLElementPL(tree, (text.treeWord_ & kOddDepth) == 0, std::string_view(), {});
  copy->CopyContentsOf(other);
  return copy;
}

bool XMLElementPL::HasAttribute(const std::string& attributeName) const {
  return FindAttribute(attributeName) != nullptr;
}

const std::string& XMLElementPL::GetAttribute(const std::string& attributeName) const {
  static const std::string none;
  const Attribute* const found = FindAttribute(attributeName);
  return found == nullptr ? none : found->second;
}

const XMLElementPL::Attribute* XMLElementPL::FindAttribute(const std::string& attributeName) const {
  for (const Attribute& attribute : attributes) {
    if (Ascii::EqualIgnoringCase(ConstData(attribute.first), ConstData(attributeName))) {
      return &attribute;
    }
  }
  return nullptr;
}
