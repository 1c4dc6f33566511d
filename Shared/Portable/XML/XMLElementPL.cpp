#include "XML/XMLElementPL.h"

#include <utility>

#include "Text/Ascii.h"

namespace {

std::vector<XMLElementPL::Attribute> CopyOf(const XMLElementPL::AttributePointers& pointers) {
  std::vector<XMLElementPL::Attribute> copies;
  copies.reserve(pointers.size());
  for (const XMLElementPL::Attribute* attribute : pointers) copies.push_back(*attribute);
  return copies;
}

}  // namespace

XMLElementPL::XMLElementPL(const std::string& name, const std::vector<Attribute>& attributes)
    : name(name), attributes(attributes) {}

XMLElementPL::XMLElementPL(const std::string& name, const AttributePointers& attributes)
    : name(name), attributes(CopyOf(attributes)) {}

XMLElementPL::XMLElementPL(const XMLElementPL& other)
    : name(other.name), attributes(other.attributes), text(other.text) {
  if (!other.children_.IsNull()) {
    children_.Reset(new Children(other.children_->begin(), other.FirstLeftover()));
  }
}

XMLElementPL& XMLElementPL::operator=(const XMLElementPL& other) {
  if (this != &other) {
    XMLElementPL copy(other);
    std::swap(name, copy.name);
    std::swap(attributes, copy.attributes);
    std::swap(text, copy.text);
    std::swap(children_, copy.children_);
    std::swap(reusePosition_, copy.reusePosition_);
  }
  return *this;
}

XMLElementPL::~XMLElementPL() {
  // Freeing child by child would recurse as deep as the tree, which input
  // decides. Instead each child's own children move up into this list before
  // the child goes, so every element is freed with an empty list.
  Children* const children = children_.Get();
  if (children == nullptr) return;
  while (!children->empty()) {
    Children* const grandchildren = children->front().children_.Get();
    if (grandchildren != nullptr) children->splice(children->end(), *grandchildren);
    children->pop_front();
  }
}

void XMLElementPL::Reset(const std::string& newName, const AttributePointers& newAttributes) {
  name = newName;
  attributes.clear();
  attributes.reserve(newAttributes.size());
  for (const Attribute* attribute : newAttributes) attributes.push_back(*attribute);
  text.clear();
  if (children_.IsNull()) return;  // nothing to reuse
  // The position keeps its heap place from one Reset to the next.
  if (reusePosition_.IsNull()) {
    reusePosition_ = children_->begin();
  } else {
    *reusePosition_ = children_->begin();
  }
}

XMLElementPL* XMLElementPL::AddChildElement(const std::string& childName,
                                            const AttributePointers& childAttributes) {
  if (!reusePosition_.IsNull() && *reusePosition_ != children_->end()) {
    XMLElementPL& reused = **reusePosition_;
    ++*reusePosition_;
    reused.Reset(childName, childAttributes);
    return &reused;
  }
  return &ChildList().emplace_back(childName, childAttributes);
}

XMLElementPL* XMLElementPL::AddChildElement(const XMLElementPL& child) {
  // Appending behind children left to reuse would have the next trim drop it.
  Children& children = ChildList();
  return &*children.insert(FirstLeftover(), child);
}

const XMLElementPL::Children& XMLElementPL::GetElementList() const {
  static const Children none;
  if (children_.IsNull()) return none;
  if (!reusePosition_.IsNull() && *reusePosition_ != children_->end()) {
    children_->erase(*reusePosition_, children_->end());
    reusePosition_.MakeNull();
  }
  return *children_;
}

XMLElementPL::Children& XMLElementPL::ChildList() {
  if (children_.IsNull()) children_.Reset(new Children);
  return *children_;
}

XMLElementPL::Children::iterator XMLElementPL::FirstLeftover() const {
  return reusePosition_.IsNull() ? children_->end() : *reusePosition_;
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
