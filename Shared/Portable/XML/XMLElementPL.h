// XMLElementPL: one element of a parsed document, with its name, attributes,
// character data and child elements, held by value in a list it owns.
//
// An element can be refilled by Reset without freeing its children: the start
// tags that then arrive inside it reuse the old children in order (each one
// Reset in turn), and GetElementList trims whatever was not reused. Readers
// therefore always list children through GetElementList.
#ifndef KVE_XML_XML_ELEMENT_PL_H
#define KVE_XML_XML_ELEMENT_PL_H

#include <list>
#include <string>
#include <vector>

#include "Text/DuplicatingPtr.h"
#include "Text/NullOr.h"
#include "Text/Pair.h"

class XMLElementPL {
 public:
  using Attribute = Pair<std::string, std::string>;  // name, decoded value
  using AttributePointers = std::vector<const Attribute*>;
  using Children = std::list<XMLElementPL>;

  XMLElementPL(const std::string& name, const std::vector<Attribute>& attributes);
  XMLElementPL(const std::string& name, const AttributePointers& attributes);
  // A copy holds the children as GetElementList lists them and nothing to reuse.
  XMLElementPL(const XMLElementPL& other);
  XMLElementPL& operator=(const XMLElementPL& other);
  ~XMLElementPL();

  // New name and attributes, no text; the children stay to be reused.
  void Reset(const std::string& newName, const AttributePointers& newAttributes);
  // The next child left to reuse, Reset to name and attributes; otherwise a
  // new last child. The pointer stays valid until a GetElementList trims it.
  XMLElementPL* AddChildElement(const std::string& childName,
                                const AttributePointers& childAttributes);
  // A copy of child after the children in use, before any left to reuse.
  XMLElementPL* AddChildElement(const XMLElementPL& child);
  // Trims the children that were not reused since the last Reset.
  const Children& GetElementList() const;

  // Attribute names match ignoring ASCII letter case; element names are
  // compared exactly by the callers.
  bool HasAttribute(const std::string& attributeName) const;
  // The first match's value, or an empty string.
  const std::string& GetAttribute(const std::string& attributeName) const;

  std::string name;
  std::vector<Attribute> attributes;
  // Every piece of character data met while this was the innermost open
  // element, white space between children included.
  std::string text;

 private:
  // The list, made on first use.
  Children& ChildList();
  // Requires the list.
  Children::iterator FirstLeftover() const;
  // The first attribute of that name, ignoring case; null when there is none.
  const Attribute* FindAttribute(const std::string& attributeName) const;

  // Null until the first child arrives: most elements are leaves, and a tree
  // of many small elements would otherwise hold an empty list for each.
  DuplicatingPtr<Children> children_;
  // After Reset, the first child that may be reused.
  mutable NullOr<Children::iterator> reusePosition_;
};

#endif
