// XMLWriterPL: writes one XML document as text pieces and line breaks into a
// LineReceiver, keeping the stack of open elements and escaping what it is
// given. Line ends are the receiver's business: the writer only says where a
// line breaks (a LineFlattener turns that into CR LF for the exchange files).
// The pieces of a line are gathered and passed on together, at the line's
// break or at the end of the document (a piece longer than the room for them
// goes on alone): a line is a handful of short pieces, and one call for it
// costs the receiver less than one per piece. Flush passes on the line so
// far, for a writer of fragments that never ends a document.
#ifndef KVE_XML_XML_WRITER_PL_H
#define KVE_XML_XML_WRITER_PL_H

#include <cstdint>
#include <string>
#include <vector>

#include "Streams/LineReceiver.h"
#include "Text/DebuggableException.h"
#include "Text/ListPL.h"
#include "Text/NullOr.h"
#include "Text/Pair.h"
#include "Text/ShortCopy.h"
#include "Text/StringPL.h"

class InvalidXMLElementName : public ExceptionPL {
 public:
  explicit InvalidXMLElementName(ConstData elementName);
  static StringPL FormatErrorMessage(ConstData elementName);
};

class InvalidXMLAttributeName : public ExceptionPL {
 public:
  InvalidXMLAttributeName(ConstData elementName, ConstData attributeName);
  static StringPL FormatErrorMessage(ConstData elementName, ConstData attributeName);
};

// An end tag asked for when no element is open; nothing is written and the
// writer goes on as before.
class NoOpenXMLElement : public ExceptionPL {
 public:
  NoOpenXMLElement();
};

class XMLWriterPL {
 public:
  using AttributeList = ListPL<Pair<StringPL, StringPL>>;

  // 0: a line per start tag, one tab per open ancestor; 1: the same lines
  // without indentation; 2 and above: the whole document on one line.
  struct XMLFormatStyle {
    uint32_t style = 0;
  };

  static const AttributeList emptyAttributeList;

  XMLWriterPL(LineReceiver& receiver, const XMLFormatStyle& format);
  XMLWriterPL(const XMLWriterPL&) = delete;
  XMLWriterPL& operator=(const XMLWriterPL&) = delete;

  // Starts the receiver's stream, writes the declaration and begins the root.
  void BeginDocument(const StringPL& rootName, const AttributeList& rootAttributes,
                     const NullOr<StringPL>& encoding);
  // Throws InvalidXMLElementName or InvalidXMLAttributeName (only while
  // validateNames is set) before anything of the tag is written.
  void BeginElement(ConstData name, const AttributeList& attributes);
  void BeginElement(const char* name, const AttributeList& attributes);
  void BeginElement(const StringPL& name, const AttributeList& attributes);
  // Throws NoOpenXMLElement when no element is open.
  void EndElement();
  // Ends every open element, innermost first, and ends the receiver's stream.
  void EndDocument();

  // Character data; bytes from 128 up become character references.
  void WriteString(ConstData text);
  void WriteString(const StringPL& text);
  // Character data already in UTF-8; bytes from 128 up pass unchanged.
  void WriteUTF8String(const char* text);
  // The text must not hold "]]>": it is not searched for it.
  void WriteCDataString(const char* text);
  void WriteComment(const StringPL& text);

  void WriteCharacterData(ConstData text, bool utf8);
  void WriteAttributeValue(ConstData value);

  // Passes on what is gathered of the current line; EndDocument and every
  // line break do it themselves.
  void Flush();

 private:
  enum class Output { nothing, startTag, text, endTag };

  LineReceiver& receiver_;
  uint32_t style_;

 public:
  // Checks element and attribute names in BeginElement; the exchange
  // documents clear it, their names being constants.
  bool validateNames = true;

 private:
  // The names of the open elements, outermost first, end to end in one
  // block, and where each starts there: a document of many elements copies
  // each name once and allocates for its deepest path only. An end tag
  // writes the bytes its start tag wrote.
  std::string openNames_;
  std::vector<uint32_t> openStarts_;
  Output lastOutput_ = Output::nothing;
  // The pieces of the current line not yet passed on.
  static constexpr uint32_t kLineRoom = 512;
  uint32_t lineHeld_ = 0;
  unsigned char line_[kLineRoom];

  uint32_t Depth() const { return static_cast<uint32_t>(openStarts_.size()); }
  bool BreaksLines() const { return style_ < 2; }
  void Put(ConstData piece) {
    const uint32_t length = piece.Length();
    if (length <= kShortCopyLimit && lineHeld_ <= kLineRoom - kShortCopyLimit) {
      CopyShort(line_ + lineHeld_, piece.Start(), length);
      lineHeld_ += length;
      return;
    }
    PutOther(piece);
  }
  // Put for any piece but a short one with room for it.
  void PutOther(ConstData piece);
  void LineBreak();
  // A line break, and in style 0 one tab per level.
  void NewLine(uint32_t indentation);
  void BreakAfterEndTag();
  void CheckNames(ConstData name, const AttributeList& attributes) const;
};

#endif
