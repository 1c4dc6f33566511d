// Built only by the XMLElementViews compile probes (Shared/Portable/CMakeLists.txt).
// An element's name and attributes are views into the storage of its own
// tree: they read like the string and the vector they stand for, and one
// taken from another tree must never be stored in an element, where it would
// outlive that tree. With no macro defined everything here compiles. A
// probe of a mistake defines KVE_PROBE_MISTAKE, which leaves out the reading,
// and one KVE_PROBE_ macro more, which adds the one statement that must not
// compile: where the mistake is possible, that probe builds.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "XML/XMLElementPL.h"

#ifndef KVE_PROBE_MISTAKE
size_t ReadsLikeAVector(const XMLElementPL& element) {
  const XMLElementPL::Attribute& first = element.attributes[0];
  const XMLElementPL::Attribute& checked = element.attributes.at(0);
  const std::vector<XMLElementPL::Attribute>& all = element.attributes;
  size_t total = first.first.size() + checked.second.size() + all.size();
  total += element.attributes.front().second.size() + element.attributes.back().first.size();
  for (const XMLElementPL::Attribute& attribute : element.attributes)
    total += attribute.first.size();
  total += static_cast<size_t>(std::count_if(
      element.attributes.begin(), element.attributes.end(),
      [](const XMLElementPL::Attribute& attribute) { return attribute.second.empty(); }));
  return total + element.attributes.size();
}

size_t ReadsLikeAList(const XMLElementPL& element) {
  const XMLElementPL::Children children = element.GetElementList();
  size_t total = children.size() + children.front().name.size() + children.back().text.size();
  for (const XMLElementPL& child : children) total += child.attributes.size();
  return total + static_cast<size_t>(std::distance(children.cbegin(), children.cend()));
}

std::string ReadsLikeAString(const XMLElementPL& element) {
  const std::string_view name = element.name;
  std::string copied = element.name;
  copied += name;
  return copied + element.text;
}

#endif

// What may pass from one tree to another: copies of the texts.
void CopiesAcrossTrees(XMLElementPL& kept, const XMLElementPL& gone) {
  kept.text = gone.text;
  kept = gone;
  kept.AddChildElement(gone);
  const std::vector<XMLElementPL::Attribute> attributes = gone.attributes;
  kept.AddChildElement(gone.name, {})->Reset(gone.text, {&attributes[0]});

#ifdef KVE_PROBE_NAME_FROM_ANOTHER_TREE
  kept.name = gone.name;
#endif
#ifdef KVE_PROBE_ATTRIBUTES_FROM_ANOTHER_TREE
  kept.attributes = gone.attributes;
#endif
#ifdef KVE_PROBE_NAME_THROUGH_ITS_BASE
  static_cast<XMLElementPL::TextView&>(kept.name) = gone.name;
#endif
}
