// SimpleXMLParserPL: a small, forgiving, incremental XML reader.
//
// Bytes arrive in chunks cut anywhere (inside a tag, a name or a reference)
// and go through one byte machine whose state carries from chunk to chunk.
// What it recognises it reports to an XMLHandler; it never reports an error:
// input that is not well formed simply gives other events. It reads what the
// library's own writer produces: elements and empty-element tags, attributes
// in either quote, the references &lt; &gt; &amp; &quot; and &#xHH; up to 255,
// comments, CDATA sections and processing instructions. A processing
// instruction ends at its "?>" whatever it holds; the name="value" pairs in it
// are reported as attributes, anything else in it is passed over.
//
// Character data arrives in pieces (the text before a reference, the decoded
// reference alone, the text after it, each CDATA section alone); handlers
// join them. Text after the last tag is never reported: there is no end call.
#ifndef KVE_XML_SIMPLE_XML_PARSER_PL_H
#define KVE_XML_SIMPLE_XML_PARSER_PL_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Text/Pair.h"

class XMLHandler {
 public:
  using Attribute = Pair<std::string, std::string>;  // name, decoded value
  // In document order; owned by the parser and valid only during the call.
  using AttributePointers = std::vector<const Attribute*>;

  virtual ~XMLHandler() = default;
  virtual void StartElement(const std::string& name, const AttributePointers& attributes) = 0;
  virtual void EndElement(const std::string& name) = 0;
  virtual void Characters(const std::string& text) = 0;
  // name keeps its leading '?': the declaration arrives as "?xml".
  virtual void DoProcessingInstructionElement(const std::string& name,
                                              const AttributePointers& attributes);

  // The same events with their bytes as views, valid only during the call:
  // the parser reports through these where the bytes lie in its input, and
  // through the calls above where it collected them. By default these pass
  // the bytes on to the calls above in a string; a handler that overrides
  // them too is spared that copy. Where a class overrides both kinds, a class
  // derived from it that wants an event overrides both kinds of it.
  virtual void StartElementView(std::string_view name, const AttributePointers& attributes);
  virtual void EndElementView(std::string_view name);
  virtual void CharactersView(std::string_view text);

 private:
  // The string the views are copied into; kept, so that it stops allocating.
  std::string copy_;
};

class SimpleXMLParserPL : public XMLHandler {
 public:
  enum State {
    InText,
    InTextEntity,
    InTagName,
    InEndTagName,
    InTagAttributes,
    InAttributeName,
    BeforeAttributeValue,
    InAttributeValue,
    InAttributeEntity,
    InComment,
    InCData,
  };

  // Events go to the parser's own overrides (for derived classes).
  SimpleXMLParserPL();
  // Events go to handler, which must outlive the parser's use.
  explicit SimpleXMLParserPL(XMLHandler& handler);
  // The handler may be the parser itself, so a copy would report to the original.
  SimpleXMLParserPL(const SimpleXMLParserPL&) = delete;
  SimpleXMLParserPL& operator=(const SimpleXMLParserPL&) = delete;

  // Exceptions of the handler pass through and leave the parser where it was.
  void Parse(const char* bytes, unsigned length);
  void Parse(const std::string& chunk);

  void StartElement(const std::string& name, const AttributePointers& attributes) override;
  void EndElement(const std::string& name) override;
  void Characters(const std::string& text) override;

 protected:
  // The exit action of the current state, the entry action of next, then the switch.
  void TransitionState(State next);
  // Replaces the collected reference ('&' to ';' included) by the text it
  // stands for and returns it; a reference it does not know stays as it is.
  const std::string& DecodeEscapeString();

 private:
  using Byte = unsigned char;

  // Each consumes bytes of one state from p on and returns where it stopped:
  // at end, or just past the byte that changed the state.
  const Byte* TextRun(const Byte* p, const Byte* end);
  const Byte* EntityRun(const Byte* p, const Byte* end);
  const Byte* TagNameRun(const Byte* p, const Byte* end);
  const Byte* EndTagNameRun(const Byte* p, const Byte* end);
  const Byte* TagAttributesByte(const Byte* p);
  const Byte* AttributeNameRun(const Byte* p, const Byte* end);
  const Byte* BeforeAttributeValueRun(const Byte* p, const Byte* end);
  const Byte* AttributeValueRun(const Byte* p, const Byte* end);
  const Byte* CommentRun(const Byte* p, const Byte* end);
  const Byte* CDataByte(const Byte* p);
  // In text with nothing collected: what lies whole in the chunk, reported.
  const Byte* MarkupRun(const Byte* p, const Byte* end);
  void ReportText(const Byte* first, const Byte* last);
  const Byte* ReferenceWhole(const Byte* p, const Byte* end);
  const Byte* TagWhole(const Byte* p, const Byte* end);
  // One step of the current state over the bytes from p to end.
  const Byte* Step(const Byte* p, const Byte* end);
  // Inside a processing instruction: the byte at p, watching for its "?>".
  const Byte* ProcessingInstructionByte(const Byte* p);
  void EndProcessingInstruction();

  // Makes the byte at p the current one, goes to next and returns p + 1.
  const Byte* Take(const Byte* p, State next);
  void TagNameByte(Byte c);
  void ReportTag();
  // A tag without attributes whose name lies in the input.
  void ReportPlainTag(std::string_view name);
  void PrepareAttributeSlot();

  State state_ = InText;
  Byte currentByte_ = 0;
  // Inside a CDATA section the content reaches text two bytes late, so that
  // the closing "]]>" never does.
  Byte olderByte_ = 0;
  Byte newerByte_ = 0;
  Byte quote_ = 0;
  std::string text_;
  std::string entity_;
  std::string name_;
  AttributePointers attributePointers_;
  // Kept from tag to tag so that documents of one shape stop allocating.
  std::vector<Attribute> attributePool_;
  std::string* attributeName_ = nullptr;
  std::string* attributeValue_ = nullptr;
  uint32_t attributeCount_ = 0;
  int32_t dashCount_ = 0;
  XMLHandler* handler_;
  // A '/' directly before the '>' of a start tag: the element ends there too.
  bool emptyElementTag_ = false;
  // In a tag whose name began with '?': it ends at its "?>" and nowhere else.
  bool processingInstruction_ = false;
  Byte instructionLastByte_ = 0;
};

#endif
