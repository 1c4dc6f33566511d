#include "XML/XMLWriterPL.h"

#include <cstring>

#include "Text/Numeral.h"

namespace {

// Names are taken as Latin-1: the letters are the ASCII ones and the accented
// ones of the upper half, without the multiplication and division signs.
bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 192 && c <= 214) ||
         (c >= 216 && c <= 246) || c >= 248;
}

bool IsNameStart(unsigned char c) { return IsLetter(c) || c == '_' || c == ':'; }

bool IsNameByte(unsigned char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == 183;
}

bool IsValidName(ConstData name) {
  if (name.IsEmpty() || !IsNameStart(name[0])) return false;
  for (uint32_t i = 1; i < name.Length(); ++i) {
    if (!IsNameByte(name[i])) return false;
  }
  return true;
}

// The entity for a byte that markup reserves; null for every other byte.
// The quotation mark is reserved only inside attribute values.
constexpr const char* EntityFor(unsigned char c, bool inAttributeValue) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return inAttributeValue ? "&quot;" : nullptr;
    default:
      return nullptr;
  }
}

// Which bytes each kind of text replaces, a table per kind: the scan below
// looks every byte of every text up, and a lookup is what it can afford.
struct ReplacedBytes {
  bool inText[256];      // character data taken as single-byte characters
  bool inUTF8Text[256];  // character data in UTF-8
  bool inAttributeValue[256];
};

constexpr ReplacedBytes MakeReplacedBytes() {
  ReplacedBytes replaced{};
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    replaced.inUTF8Text[c] = EntityFor(byte, false) != nullptr;
    replaced.inText[c] = replaced.inUTF8Text[c] || byte >= 128;
    replaced.inAttributeValue[c] = EntityFor(byte, true) != nullptr;
  }
  return replaced;
}

constexpr ReplacedBytes kReplaced = MakeReplacedBytes();

// Eight bytes at a time: most text needs no change at all, and a word of it
// is tested for the few bytes that do in a handful of operations.
constexpr uint64_t kEveryByte = 0x0101010101010101u;
constexpr uint64_t kEveryHighBit = 0x8080808080808080u;

uint64_t EightBytesAt(const unsigned char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Whether any byte of word is the byte: exact as a yes or no.
constexpr bool AnyByteIs(uint64_t word, unsigned char byte) {
  const uint64_t zeroWhereEqual = word ^ (kEveryByte * byte);
  return ((zeroWhereEqual - kEveryByte) & ~zeroWhereEqual & kEveryHighBit) != 0;
}

struct MarkupBytes {
  bool operator()(uint64_t word) const {
    return AnyByteIs(word, '&') || AnyByteIs(word, '<') || AnyByteIs(word, '>');
  }
};

struct MarkupOrUpperHalfBytes {
  bool operator()(uint64_t word) const {
    return (word & kEveryHighBit) != 0 || MarkupBytes()(word);
  }
};

struct AttributeValueBytes {
  bool operator()(uint64_t word) const { return MarkupBytes()(word) || AnyByteIs(word, '"'); }
};

// Passes text on in runs of bytes that need no change; replaced[c] says which
// bytes change (anyReplaced, whether any of eight does) and write writes what
// stands for one of them.
template <typename PutPiece, typename AnyReplaced, typename Write>
void WriteEscaped(PutPiece put, ConstData text, const bool (&replaced)[256],
                  AnyReplaced anyReplaced, Write write) {
  const unsigned char* const end = text.End();
  const unsigned char* run = text.Start();
  const unsigned char* p = run;
  for (;;) {
    while (end - p >= 8 && !anyReplaced(EightBytesAt(p))) p += 8;
    // Byte by byte up to the byte that changes, within the word that held
    // one, or to the end.
    while (p != end && !replaced[*p]) ++p;
    if (p == end) break;
    if (run != p) put(ConstData(run, p));
    write(put, *p);
    run = ++p;
  }
  if (run != end) put(ConstData(run, end));
}

int PrintfLength(ConstData bytes) { return static_cast<int>(bytes.Length()); }

// What stands for a byte that character data replaces: its entity, or a
// character reference for one of the upper half.
struct WriteReference {
  template <typename PutPiece>
  void operator()(PutPiece put, unsigned char c) const {
    if (const char* entity = EntityFor(c, false)) {
      put(ConstData(entity));
      return;
    }
    put(ConstData("&#x"));
    put(MakeAsciiHexNumeral(c, 2));
    put(ConstData(";"));
  }
};

// What stands for a byte that an attribute value replaces.
struct WriteAttributeEntity {
  template <typename PutPiece>
  void operator()(PutPiece put, unsigned char c) const {
    put(ConstData(EntityFor(c, true)));
  }
};

}  // namespace

InvalidXMLElementName::InvalidXMLElementName(ConstData elementName)
    : ExceptionPL(FormatErrorMessage(elementName).AsChar()) {}

StringPL InvalidXMLElementName::FormatErrorMessage(ConstData elementName) {
  StringPL message;
  message.Format("Unable to write XML element with invalid element name '%.*s'",
                 PrintfLength(elementName), elementName.Chars());
  return message;
}

InvalidXMLAttributeName::InvalidXMLAttributeName(ConstData elementName, ConstData attributeName)
    : ExceptionPL(FormatErrorMessage(elementName, attributeName).AsChar()) {}

NoOpenXMLElement::NoOpenXMLElement()
    : ExceptionPL("Unable to write XML end tag with no element open") {}

StringPL InvalidXMLAttributeName::FormatErrorMessage(ConstData elementName,
                                                     ConstData attributeName) {
  StringPL message;
  message.Format("Unable to write XML element '%.*s' with invalid attribute name '%.*s'",
                 PrintfLength(elementName), elementName.Chars(), PrintfLength(attributeName),
                 attributeName.Chars());
  return message;
}

const XMLWriterPL::AttributeList XMLWriterPL::emptyAttributeList;

XMLWriterPL::XMLWriterPL(LineReceiver& receiver, const XMLFormatStyle& format)
    : receiver_(receiver), style_(format.style) {}

void XMLWriterPL::BeginDocument(const StringPL& rootName, const AttributeList& rootAttributes,
                                const NullOr<StringPL>& encoding) {
  lineHeld_ = 0;  // whatever a document given up left
  receiver_.Start(0);
  Put("<?xml version=\"1.0\"");
  if (!encoding.IsNull()) {
    // Escaped like an attribute value: a quotation mark in it would otherwise
    // end the declaration early. A real encoding name holds nothing to escape.
    Put(" encoding=\"");
    WriteAttributeValue(ConstData(encoding->AsChar(), encoding->GetLength()));
    Put("\"");
  }
  Put("?>");
  BeginElement(rootName, rootAttributes);
}

void XMLWriterPL::BeginElement(const char* name, const AttributeList& attributes) {
  BeginElement(ConstData(name), attributes);
}

void XMLWriterPL::BeginElement(const StringPL& name, const AttributeList& attributes) {
  BeginElement(ConstData(name.AsChar(), name.GetLength()), attributes);
}

void XMLWriterPL::BeginElement(ConstData name, const AttributeList& attributes) {
  if (validateNames) CheckNames(name, attributes);
  // Named first, each step changing nothing when it fails: a failing
  // allocation then leaves nothing written.
  openStarts_.reserve(openStarts_.size() + 1);
  const auto start = static_cast<uint32_t>(openNames_.size());
  if (!name.IsEmpty()) openNames_.append(name.Chars(), name.Length());
  openStarts_.push_back(start);
  NewLine(Depth() - 1);
  Put("<");
  Put(name);
  attributes.ResetEnum();
  for (uint32_t i = attributes.GetCount(); i > 0; --i) {
    const Pair<StringPL, StringPL>& attribute = attributes.GetNext();
    Put(" ");
    Put(ConstData(attribute.first.AsChar(), attribute.first.GetLength()));
    Put("=\"");
    WriteAttributeValue(ConstData(attribute.second.AsChar(), attribute.second.GetLength()));
    Put("\"");
  }
  Put(">");
  lastOutput_ = Output::startTag;
}

void XMLWriterPL::CheckNames(ConstData name, const AttributeList& attributes) const {
  if (!IsValidName(name)) throw InvalidXMLElementName(name);
  attributes.ResetEnum();
  for (uint32_t i = attributes.GetCount(); i > 0; --i) {
    const StringPL& attributeName = attributes.GetNext().first;
    const ConstData bytes(attributeName.AsChar(), attributeName.GetLength());
    if (!IsValidName(bytes)) throw InvalidXMLAttributeName(name, bytes);
  }
}

void XMLWriterPL::EndElement() {
  if (openStarts_.empty()) throw NoOpenXMLElement();
  if (lastOutput_ == Output::endTag) NewLine(Depth() - 1);
  const uint32_t start = openStarts_.back();
  Put("</");
  Put(ConstData(openNames_.data() + start, static_cast<uint32_t>(openNames_.size() - start)));
  Put(">");
  openNames_.resize(start);
  openStarts_.pop_back();
  lastOutput_ = Output::endTag;
}

void XMLWriterPL::EndDocument() {
  while (!openStarts_.empty()) EndElement();
  Flush();
  receiver_.ReceiveEnd(0);
}

void XMLWriterPL::WriteString(ConstData text) {
  BreakAfterEndTag();
  WriteCharacterData(text, false);
  lastOutput_ = Output::text;
}

void XMLWriterPL::WriteString(const StringPL& text) {
  WriteString(ConstData(text.AsChar(), text.GetLength()));
}

void XMLWriterPL::WriteUTF8String(const char* text) {
  BreakAfterEndTag();
  WriteCharacterData(ConstData(text), true);
  lastOutput_ = Output::text;
}

void XMLWriterPL::WriteCDataString(const char* text) {
  BreakAfterEndTag();
  Put("<![CDATA[");
  Put(ConstData(text));
  Put("]]>");
  lastOutput_ = Output::text;
}

void XMLWriterPL::WriteComment(const StringPL& text) {
  // Two adjacent dashes would end the comment early (or make it malformed),
  // so every dash that follows a dash is dropped.
  const ConstData bytes(text.AsChar(), text.GetLength());
  bool hasLineFeed = false;
  for (uint32_t i = 1; i < bytes.Length(); ++i) hasLineFeed |= bytes[i] == '\n';
  if (BreaksLines()) LineBreak();
  Put("<!-- ");
  if (hasLineFeed) LineBreak();
  const unsigned char* run = bytes.Start();
  for (const unsigned char* p = bytes.Start() + 1; p < bytes.End(); ++p) {
    if (*p != '-' || p[-1] != '-') continue;
    if (run != p) Put(ConstData(run, p));
    run = p + 1;
  }
  if (run < bytes.End()) Put(ConstData(run, bytes.End()));
  if (hasLineFeed) LineBreak();
  Put(" -->");
  lastOutput_ = Output::text;
}

void XMLWriterPL::WriteCharacterData(ConstData text, bool utf8) {
  const auto put = [this](ConstData piece) { Put(piece); };
  if (utf8) {
    WriteEscaped(put, text, kReplaced.inUTF8Text, MarkupBytes(), WriteReference());
  } else {
    WriteEscaped(put, text, kReplaced.inText, MarkupOrUpperHalfBytes(), WriteReference());
  }
}

void XMLWriterPL::WriteAttributeValue(ConstData value) {
  const auto put = [this](ConstData piece) { Put(piece); };
  WriteEscaped(put, value, kReplaced.inAttributeValue, AttributeValueBytes(),
               WriteAttributeEntity());
}

void XMLWriterPL::PutOther(ConstData piece) {
  const uint32_t length = piece.Length();
  if (length > kLineRoom - lineHeld_) Flush();
  if (length > kLineRoom) {
    receiver_.Receive(piece);
    return;
  }
  if (length != 0) std::memcpy(line_ + lineHeld_, piece.Start(), length);
  lineHeld_ += length;
}

void XMLWriterPL::Flush() {
  if (lineHeld_ == 0) return;
  // Counted as passed on before the receiver sees it: a receiver that throws
  // has failed the stream, and the line must not go to it a second time.
  const uint32_t held = lineHeld_;
  lineHeld_ = 0;
  receiver_.Receive(ConstData(line_, held));
}

void XMLWriterPL::LineBreak() {
  Flush();
  receiver_.ReceiveLineBreak(Range<unsigned long long>(0, 0));
}

void XMLWriterPL::NewLine(uint32_t indentation) {
  if (!BreaksLines()) return;
  LineBreak();
  if (style_ != 0) return;
  for (uint32_t i = 0; i < indentation; ++i) Put("\t");
}

void XMLWriterPL::BreakAfterEndTag() {
  if (BreaksLines() && lastOutput_ == Output::endTag) LineBreak();
}
