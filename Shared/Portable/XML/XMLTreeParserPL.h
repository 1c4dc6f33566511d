// XMLTreeParserPL: builds a tree of XMLElementPL from the parser's events.
//
// After the last chunk, readers check that openElements is empty (every
// start tag was ended) and that rootElement is set (an element was found).
// Unbalanced input is absorbed: an end tag with nothing open is ignored, text
// outside every element is dropped, and a second top-level element refills
// the root (recycling its children), so the root holds the last one.
#ifndef KVE_XML_XML_TREE_PARSER_PL_H
#define KVE_XML_XML_TREE_PARSER_PL_H

#include <memory>
#include <string>
#include <vector>

#include "XML/SimpleXMLParserPL.h"
#include "XML/XMLElementPL.h"

class XMLTreeParserPL : public SimpleXMLParserPL {
 public:
  XMLTreeParserPL() = default;

  // Each event in both kinds, the string kind passed on to the view kind.
  void StartElement(const std::string& name, const AttributePointers& attributes) override;
  // Pops the innermost open element without comparing names.
  void EndElement(const std::string& name) override;
  void Characters(const std::string& text) override;
  void StartElementView(std::string_view name, const AttributePointers& attributes) override;
  void EndElementView(std::string_view name) override;
  void CharactersView(std::string_view text) override;

  // Forgets the open elements; the tree and the byte machine stay as they are.
  void Reset();

  std::unique_ptr<XMLElementPL> rootElement;
  // Outermost first; the pointers refer into the tree.
  std::vector<XMLElementPL*> openElements;
};

#endif
