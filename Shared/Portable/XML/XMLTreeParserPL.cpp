/*
 * Turns the parser's start-tag, end-tag and character events into an XMLElementPL tree through a
 * stack of open elements. A start tag adds a child to the innermost open element, or, with none
 * open, makes or refills the root. An end tag pops, and text appends to the innermost element.
 */
#include "XML/XMLTreeParserPL.h"

void XMLTreeParserPL::StartElement(const std::string& name, const AttributePointers& attributes) {
  StartElementView(name, attributes);
}

void XMLTreeParserPL::EndElement(const std::string& name) { EndElementView(name); }

void XMLTreeParserPL::Characters(const std::string& text) { CharactersView(text); }

void XMLTreeParserPL::StartElementView(std::string_view name, const AttributePointers& attributes) {
  XMLElementPL* element;
  if (!openElements.empty()) {
    element = openElements.back()->AddChildElement(name, attributes);
  } else if (rootElement == nullptr) {
    rootElement = std::make_unique<XMLElementPL>(std::string(name), attributes);
    element = rootElement.get();
  } else {
    // Refilling keeps the root's old children, for the coming start tags to reuse.
    rootElement->Reset(name, attributes);
    element = rootElement.get();
  }
  openElements.push_back(element);
}

void XMLTreeParserPL::EndElementView(std::string_view) {
  if (!openElements.empty()) openElements.pop_back();
}

void XMLTreeParserPL::CharactersView(std::string_view text) {
  if (!openElements.empty()) openElements.back()->text += text;
}

void XMLTreeParserPL::Reset() { openElements.clear(); }
