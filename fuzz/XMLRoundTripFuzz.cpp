// Writer and tree parser together: the input is read as a recipe for a small
// random document (names, attributes, text of every kind, comments, CDATA),
// which the writer writes in one of its styles; the tree parser must read the
// same tree back, whatever the chunks. Names the writer must refuse are told
// apart by the rule below, and a refusal must leave the output untouched;
// those two refusals are the only exceptions expected.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Streams/DataReceiver.h"
#include "Streams/LineFlattener.h"
#include "XML/XMLTreeParserPL.h"
#include "XML/XMLWriterPL.h"

namespace {

class Recipe {
 public:
  Recipe(const uint8_t* data, size_t size) : at_(data), end_(data + size) {}
  uint8_t Next() { return at_ == end_ ? 0 : *at_++; }
  unsigned Below(unsigned bound) { return Next() % bound; }

 private:
  const uint8_t* at_;
  const uint8_t* end_;
};

struct Node {
  std::string name;
  std::vector<XMLElementPL::Attribute> attributes;
  // In writing order: a child (index into children) or a piece of text.
  struct Item {
    enum Kind { text, utf8Text, cdata, comment, child } kind;
    std::string bytes;
    size_t childIndex = 0;
  };
  std::vector<Item> items;
  std::vector<Node> children;
  std::string ExpectedText() const {
    std::string joined;
    for (const Item& item : items) {
      if (item.kind != Item::comment && item.kind != Item::child) joined += item.bytes;
    }
    return joined;
  }
};

// Letters, name punctuation, Latin-1 letters and the middle dot, and a few
// bytes no name may hold.
constexpr char kNameBytes[] = "aZq_:.-9\xb7\xc0\xe9\xff\xd7\xf7 </>\"'=?!&\t";

bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 192 && c <= 214) ||
         (c >= 216 && c <= 246) || c >= 248;
}

bool IsValidName(const std::string& name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const bool start = IsLetter(c) || c == '_' || c == ':';
    if (!start && (i == 0 || !((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 183))) {
      return false;
    }
  }
  return true;
}

std::string NameFrom(Recipe& recipe) {
  std::string name;
  for (unsigned n = recipe.Below(6); n > 0; --n) {
    name += kNameBytes[recipe.Below(sizeof kNameBytes - 1)];
  }
  return name;
}

// Any bytes, markup and references included; the zero byte only where the
// writer takes a length.
std::string BytesFrom(Recipe& recipe, bool zeroAllowed) {
  static constexpr char kLikely[] = "<>&;\"'-]#x\r\n\t \xe9";
  std::string bytes;
  for (unsigned n = recipe.Below(12); n > 0; --n) {
    const uint8_t pick = recipe.Next();
    char c = pick < 128 ? kLikely[pick % (sizeof kLikely - 1)] : static_cast<char>(recipe.Next());
    if (c == 0 && !zeroAllowed) c = 'z';
    bytes += c;
  }
  return bytes;
}

Node NodeFrom(Recipe& recipe, unsigned depth) {
  Node node;
  node.name = NameFrom(recipe);
  for (unsigned n = recipe.Below(4); n > 0; --n) {
    node.attributes.push_back({NameFrom(recipe), BytesFrom(recipe, false)});
  }
  for (unsigned n = recipe.Below(7); n > 0; --n) {
    Node::Item item{static_cast<Node::Item::Kind>(recipe.Below(depth < 5 ? 5 : 4)), "", 0};
    if (item.kind == Node::Item::child) {
      item.childIndex = node.children.size();
      node.children.push_back(NodeFrom(recipe, depth + 1));
    } else {
      item.bytes = BytesFrom(recipe, item.kind == Node::Item::text);
      // A CDATA section cannot hold its own end; the writer leaves that to callers.
      for (size_t end;
           item.kind == Node::Item::cdata && (end = item.bytes.find("]]>")) != std::string::npos;) {
        item.bytes.erase(end + 2, 1);
      }
    }
    node.items.push_back(item);
  }
  return node;
}

StringPL AsStringPL(const std::string& bytes) {
  return StringPL(bytes.data(), static_cast<unsigned>(bytes.size()));
}

XMLWriterPL::AttributeList AttributeListOf(const Node& node) {
  XMLWriterPL::AttributeList list;
  for (const auto& attribute : node.attributes) {
    list.Append(
        Pair<StringPL, StringPL>(AsStringPL(attribute.first), AsStringPL(attribute.second)));
  }
  return list;
}

// Writes the start tag, first with the node's names as they are: the writer
// must refuse exactly the invalid ones and write nothing then. Invalid names
// are then replaced (elements) or dropped (attributes) in the node as well.
// declaration: the encoding to declare, for the root; null for every other element.
void BeginElement(XMLWriterPL& writer, const std::string& written, Node& node,
                  const NullOr<StringPL>* declaration) {
  const bool document = declaration != nullptr;
  // The writer holds a line's pieces until the line ends: flushed on both
  // sides, anything a refused tag wrote shows in the file.
  writer.Flush();
  const size_t before = written.size();
  bool refused = false;
  try {
    if (document) {
      writer.BeginDocument(AsStringPL(node.name), AttributeListOf(node), *declaration);
    } else {
      writer.BeginElement(AsStringPL(node.name), AttributeListOf(node));
    }
  } catch (const InvalidXMLElementName&) {
    if (IsValidName(node.name)) std::abort();
    refused = true;
  } catch (const InvalidXMLAttributeName&) {
    if (!IsValidName(node.name)) std::abort();
    refused = true;
  }
  bool valid = IsValidName(node.name);
  for (const auto& attribute : node.attributes) valid = valid && IsValidName(attribute.first);
  if (refused == valid) std::abort();
  if (!refused) return;
  // The declaration went out before the root's name was looked at.
  writer.Flush();
  if (!document && written.size() != before) std::abort();
  if (!IsValidName(node.name)) node.name = "fallback";
  std::vector<XMLElementPL::Attribute> kept;
  for (const auto& attribute : node.attributes) {
    if (IsValidName(attribute.first)) kept.push_back(attribute);
  }
  node.attributes = kept;
  writer.BeginElement(AsStringPL(node.name), AttributeListOf(node));
}

void Write(XMLWriterPL& writer, const std::string& written, Node& node,
           const NullOr<StringPL>* declaration) {
  BeginElement(writer, written, node, declaration);
  for (const Node::Item& item : node.items) {
    switch (item.kind) {
      case Node::Item::text:
        writer.WriteString(ConstData(item.bytes));
        break;
      case Node::Item::utf8Text:
        writer.WriteUTF8String(item.bytes.c_str());
        break;
      case Node::Item::cdata:
        writer.WriteCDataString(item.bytes.c_str());
        break;
      case Node::Item::comment:
        writer.WriteComment(AsStringPL(item.bytes));
        break;
      case Node::Item::child:
        Write(writer, written, node.children[item.childIndex], nullptr);
        break;
    }
  }
  writer.EndElement();
}

// The line styles add line ends and tabs to text; only the one-line style
// keeps text exactly.
std::string Comparable(const std::string& text, bool exact) {
  if (exact) return text;
  std::string kept;
  for (const char c : text) {
    if (c != '\r' && c != '\n' && c != '\t') kept += c;
  }
  return kept;
}

bool SameTree(const Node& node, const XMLElementPL& element, bool exact) {
  if (element.name != node.name || element.attributes != node.attributes) return false;
  if (Comparable(element.text, exact) != Comparable(node.ExpectedText(), exact)) return false;
  const XMLElementPL::Children& children = element.GetElementList();
  if (children.size() != node.children.size()) return false;
  auto child = children.begin();
  for (const Node& expected : node.children) {
    if (!SameTree(expected, *child++, exact)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Recipe recipe(data, size);
  const uint32_t style = recipe.Below(3);
  Node root = NodeFrom(recipe, 0);

  std::string written;
  StringReceiver file;
  LineFlattener flattener;
  XMLWriterPL writer(flattener(LineFlattener::crlf, file(written)),
                     XMLWriterPL::XMLFormatStyle{style});
  // Any bytes as the encoding: the declaration must not spill into the document.
  NullOr<StringPL> encoding;
  if (recipe.Below(2) == 1) encoding = AsStringPL(BytesFrom(recipe, false));
  Write(writer, written, root, &encoding);
  writer.EndDocument();

  XMLTreeParserPL parser;
  for (size_t at = 0; at < written.size();) {
    const size_t chunk = std::min<size_t>(1 + recipe.Below(40), written.size() - at);
    parser.Parse(written.data() + at, static_cast<unsigned>(chunk));
    at += chunk;
  }
  if (parser.rootElement == nullptr || !parser.openElements.empty()) std::abort();
  if (!SameTree(root, *parser.rootElement, style == 2)) std::abort();
  return 0;
}
