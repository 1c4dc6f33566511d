#include "XML/XMLTreeParserPL.h"

void XMLTreeParserPL::StartElement(const std::string& name, const AttributePointers& attributes) {
  XMLElementPL* element;
  if (!openElements.empty()) {
    element = openElements.back()->AddChildElement(name, attributes);
  } else if (rootElement == nullptr) {
    rootElement = std::make_unique<XMLElementPL>(name, attributes);
    element = rootElement.get();
  } else {
    rootElement->Reset(name, attributes);
    element = rootElement.get();
  }
  openElements.push_back(element);
}

void XMLTreeParserPL::EndElement(const std::string&) {
  if (!openElements.empty()) openElements.pop_back();
}

void XMLTreeParserPL::Characters(const std::string& text) {
  if (!openElements.empty()) openElements.back()->text += text;
}

void XMLTreeParserPL::Reset() { openElements.clear(); }
