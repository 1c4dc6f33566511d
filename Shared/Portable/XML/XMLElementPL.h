// XMLElementPL: one element of a parsed document, with its name, attributes,
// character data and child elements.
//
// What an element owns and for how long: an element made by a constructor
// (the root a tree parser makes, a copy, one a caller makes) owns a Tree,
// the storage of itself and of everything below it: the child elements, the
// names, the texts and the attribute lists, in large blocks that go all at
// once when that element is destroyed. Children are made in their parent's
// Tree and never freed one by one, so a reference to a child, to its name,
// text or attributes stays valid as long as the element that owns the Tree
// lives and GetElementList does not trim that child: a trimmed child may be
// made into a later new child. A text changes in place while its room
// allows; otherwise it moves, and a view of its old bytes still shows the
// old text. Names are stored once per Tree. A Tree is not for two threads.
//
// An element can be refilled by Reset without freeing its children: the start
// tags that then arrive inside it reuse the old children in order (each one
// Reset in turn, keeping its text's room), and GetElementList trims whatever
// was not reused. Readers therefore always list children through
// GetElementList.
#ifndef KVE_XML_XML_ELEMENT_PL_H
#define KVE_XML_XML_ELEMENT_PL_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "Text/Pair.h"

class XMLElementPL {
 public:
  using Attribute = Pair<std::string, std::string>;  // name, decoded value
  using AttributePointers = std::vector<const Attribute*>;
  class Tree;

  // A name or a text held by a Tree, read like a std::string_view. It may
  // hold 0 bytes; it ends where its size says.
  class TextView {
   public:
    std::string_view View() const {
      return bytes_ == nullptr ? std::string_view() : std::string_view(bytes_, size());
    }
    // Implicit, so that a view goes wherever a string_view or string is taken.
    // NOLINTNEXTLINE(google-explicit-constructor)
    operator std::string_view() const { return View(); }
    // NOLINTNEXTLINE(google-explicit-constructor)
    operator std::string() const { return std::string(View()); }
    const char* data() const { return bytes_ == nullptr ? "" : bytes_; }
    size_t size() const {
      if (bytes_ == nullptr) return 0;
      uint32_t size;
      std::memcpy(&size, bytes_ - kHeaderSize, sizeof size);
      return size;
    }
    bool empty() const { return size() == 0; }

    friend bool operator==(const TextView& a, const TextView& b) { return a.View() == b.View(); }
    friend bool operator!=(const TextView& a, const TextView& b) { return a.View() != b.View(); }
    friend bool operator==(const TextView& a, std::string_view b) { return a.View() == b; }
    friend bool operator!=(const TextView& a, std::string_view b) { return a.View() != b; }
    friend bool operator==(std::string_view a, const TextView& b) { return a == b.View(); }
    friend bool operator!=(std::string_view a, const TextView& b) { return a != b.View(); }
    friend std::string operator+(std::string a, const TextView& b) { return a.append(b.View()); }
    friend std::string operator+(const TextView& a, std::string_view b) {
      return std::string(a.View()).append(b);
    }
    friend std::string operator+(const char* a, const TextView& b) {
      return std::string(a).append(b.View());
    }

   protected:
    friend class XMLElementPL;
    TextView() = default;
    // Only the derived views decide whether they copy: a view taken from
    // another Tree would outlive that Tree's bytes.
    TextView(const TextView&) = default;
    TextView& operator=(const TextView&) = default;
    ~TextView() = default;
    // The bytes follow a header in the Tree: their size, then their room,
    // each 32 bits.
    static constexpr size_t kHeaderSize = 8;
    const char* bytes_ = nullptr;
  };

  // An element's name: stored once per Tree, and set only by the element.
  // It is no value to copy or assign: a name assigned from another element
  // would point into that element's Tree and dangle once it goes; read it
  // as a string_view, or copy it into a string.
  class Name : public TextView {
   public:
    Name() = default;
    Name(const Name&) = delete;
    Name& operator=(const Name&) = delete;
    ~Name() = default;
  };

  // An element's character data, which the element can change.
  class Text : public TextView {
   public:
    Text& operator=(std::string_view replacement);
    Text& operator+=(std::string_view piece);
    Text& operator=(const Text& other) { return *this = other.View(); }

   private:
    friend class XMLElementPL;
    Text() = default;
    Text(const Text&) = default;
    // The Tree, with the element's flags in the low bits.
    mutable uintptr_t treeWord_ = 0;
  };

  // The attributes in document order, read like the vector they are kept in.
  // Set only by the element, like its name, and for the same reason neither
  // copied nor assigned: copy List() for a vector of one's own.
  class Attributes {
   public:
    using value_type = Attribute;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using const_reference = const Attribute&;
    using reference = const_reference;
    using const_iterator = std::vector<Attribute>::const_iterator;
    using iterator = const_iterator;

    Attributes() = default;
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
    ~Attributes() = default;

    const std::vector<Attribute>& List() const;
    // Implicit, so that the attributes go wherever their vector is taken.
    // NOLINTNEXTLINE(google-explicit-constructor)
    operator const std::vector<Attribute>&() const { return List(); }
    const_iterator begin() const { return List().begin(); }
    const_iterator end() const { return List().end(); }
    const_iterator cbegin() const { return List().cbegin(); }
    const_iterator cend() const { return List().cend(); }
    size_t size() const { return List().size(); }
    bool empty() const { return List().empty(); }
    // The index must be below size(), as for the vector.
    const Attribute& operator[](size_t index) const { return List()[index]; }
    // std::out_of_range for an index not below size().
    const Attribute& at(size_t index) const { return List().at(index); }
    const Attribute& front() const { return List().front(); }
    const Attribute& back() const { return List().back(); }

    friend bool operator==(const Attributes& a, const Attributes& b) {
      return a.List() == b.List();
    }
    friend bool operator!=(const Attributes& a, const Attributes& b) { return !(a == b); }
    friend bool operator==(const Attributes& a, const std::vector<Attribute>& b) {
      return a.List() == b;
    }
    friend bool operator!=(const Attributes& a, const std::vector<Attribute>& b) {
      return !(a == b);
    }

   private:
    friend class XMLElementPL;
    // In the Tree; null while there are none.
    std::vector<Attribute>* list_ = nullptr;
  };

  // The children in document order, as GetElementList lists them: read like
  // the list they form, walked rather than indexed.
  class Children {
   public:
    class const_iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = XMLElementPL;
      using difference_type = std::ptrdiff_t;
      using pointer = const XMLElementPL*;
      using reference = const XMLElementPL&;

      const_iterator() = default;
      reference operator*() const { return *current_; }
      pointer operator->() const { return current_; }
      const_iterator& operator++() {
        current_ = current_ == last_ ? nullptr : current_->nextSibling_;
        return *this;
      }
      const_iterator operator++(int) {
        const const_iterator before = *this;
        ++*this;
        return before;
      }
      friend bool operator==(const const_iterator& a, const const_iterator& b) {
        return a.current_ == b.current_;
      }
      friend bool operator!=(const const_iterator& a, const const_iterator& b) {
        return a.current_ != b.current_;
      }

     private:
      friend class Children;
      const_iterator(const XMLElementPL* current, const XMLElementPL* last)
          : current_(current), last_(last) {}
      const XMLElementPL* current_ = nullptr;
      const XMLElementPL* last_ = nullptr;
    };
    using iterator = const_iterator;
    using value_type = XMLElementPL;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using const_reference = const XMLElementPL&;
    using reference = const_reference;

    const_iterator begin() const {
      return const_iterator(last_ == nullptr ? nullptr : last_->nextSibling_, last_);
    }
    const_iterator end() const { return const_iterator(); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    bool empty() const { return last_ == nullptr; }
    // Counts them: lists are walked, not indexed.
    size_t size() const;
    const XMLElementPL& front() const { return *begin(); }
    const XMLElementPL& back() const { return *last_; }

   private:
    friend class XMLElementPL;
    explicit Children(const XMLElementPL* last) : last_(last) {}
    const XMLElementPL* last_;
  };

  XMLElementPL(const std::string& name, const std::vector<Attribute>& attributes);
  XMLElementPL(const std::string& name, const AttributePointers& attributes);
  // A copy holds the children as GetElementList lists them and nothing to
  // reuse, in a Tree of its own.
  XMLElementPL(const XMLElementPL& other);
  // Copies into this element's Tree; what this held before stays there, unlisted.
  XMLElementPL& operator=(const XMLElementPL& other);
  ~XMLElementPL();

  // New name and attributes, no text; the children stay to be reused.
  void Reset(std::string_view newName, const AttributePointers& newAttributes);
  // The next child left to reuse, Reset to name and attributes; otherwise a
  // new last child. The pointer stays valid as long as the Tree.
  XMLElementPL* AddChildElement(std::string_view childName,
                                const AttributePointers& childAttributes);
  // A copy of child after the children in use, before any left to reuse.
  XMLElementPL* AddChildElement(const XMLElementPL& child);
  // Trims the children that were not reused since the last Reset.
  Children GetElementList() const;

  // Attribute names match ignoring ASCII letter case; element names are
  // compared exactly by the callers.
  bool HasAttribute(const std::string& attributeName) const;
  // The first match's value, or an empty string.
  const std::string& GetAttribute(const std::string& attributeName) const;

  Name name;
  Attributes attributes;
  // Every piece of character data met while this was the innermost open
  // element, white space between children included.
  Text text;

 private:
  // A child in tree's storage.
  XMLElementPL(Tree& tree, bool oddDepth, std::string_view childName,
               const AttributePointers& childAttributes);

  Tree& OwnTree() const;
  void SetAttributes(const AttributePointers& newAttributes);
  void SetAttributes(const std::vector<Attribute>& newAttributes);
  void Append(XMLElementPL* child);
  // Inserts child before position, one of the children.
  void InsertBefore(XMLElementPL* child, XMLElementPL* position);
  // Null when no reuse position is set.
  XMLElementPL* ReusePosition() const;
  void SetReusePosition(XMLElementPL* position) const;
  // Copies other's name, attributes, text and listed children below this one.
  void CopyContentsOf(const XMLElementPL& other);
  // A new child holding a copy of other.
  XMLElementPL* NewCopyOf(const XMLElementPL& other);
  const Attribute* FindAttribute(const std::string& attributeName) const;

  // The children form a ring: the last one's sibling is the first. Null
  // while there are none.
  mutable XMLElementPL* lastChild_ = nullptr;
  XMLElementPL* nextSibling_ = nullptr;
};

#endif
