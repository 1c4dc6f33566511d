#include "XML/SimpleXMLParserPL.h"

#include <cstring>
#include <limits>

#include "Text/Ascii.h"

namespace {

using Byte = unsigned char;

bool IsSpace(Byte c) { return Ascii::WhiteSpace().Contains(c); }

// The bytes that end a tag name: white space, '/' and '>'.
constexpr ByteSet kTagNameEnds = ByteSet().Add('\t').Add('\n').Add('\r').Add(' ').Add('/').Add('>');

// The bytes that end a run of text.
constexpr ByteSet kTextEnds = ByteSet().Add('<').Add('&');

// First bytes after '<' that the byte machine reads in its own way: a
// comment, CDATA section, instruction, end tag or nameless tag.
constexpr ByteSet kUnusualTagStarts = ByteSet(kTagNameEnds).Add('!').Add('?');

const Byte* Find(const Byte* p, const Byte* end, Byte wanted) {
  return static_cast<const Byte*>(std::memchr(p, wanted, static_cast<size_t>(end - p)));
}

const char* Chars(const Byte* p) { return reinterpret_cast<const char*>(p); }

void AppendRun(std::string& target, const Byte* first, const Byte* last) {
  target.append(Chars(first), static_cast<size_t>(last - first));
}

// Appends the bytes before the first stop or another to target and returns
// where it stopped: at that byte or at end.
const Byte* AppendUntil(std::string& target, const Byte* p, const Byte* end, Byte stop,
                        Byte another) {
  const Byte* const run = p;
  while (p != end && *p != stop && *p != another) ++p;
  AppendRun(target, run, p);
  return p;
}

}  // namespace

void XMLHandler::DoProcessingInstructionElement(const std::string&, const AttributePointers&) {}

void XMLHandler::StartElementView(std::string_view name, const AttributePointers& attributes) {
  copy_.assign(name);
  StartElement(copy_, attributes);
}

void XMLHandler::EndElementView(std::string_view name) {
  copy_.assign(name);
  EndElement(copy_);
}

void XMLHandler::CharactersView(std::string_view text) {
  copy_.assign(text);
  Characters(copy_);
}

SimpleXMLParserPL::SimpleXMLParserPL() : handler_(this) {}

SimpleXMLParserPL::SimpleXMLParserPL(XMLHandler& handler) : handler_(&handler) {}

void SimpleXMLParserPL::StartElement(const std::string&, const AttributePointers&) {}

void SimpleXMLParserPL::EndElement(const std::string&) {}

void SimpleXMLParserPL::Characters(const std::string&) {}

void SimpleXMLParserPL::Parse(const std::string& chunk) {
  constexpr size_t kMostPerCall = std::numeric_limits<unsigned>::max();
  for (size_t at = 0; at < chunk.size(); at += kMostPerCall) {
    const size_t count = chunk.size() - at < kMostPerCall ? chunk.size() - at : kMostPerCall;
    Parse(chunk.data() + at, static_cast<unsigned>(count));
  }
}

void SimpleXMLParserPL::Parse(const char* bytes, unsigned length) {
  if (length == 0) return;
  const Byte* p = reinterpret_cast<const Byte*>(bytes);
  const Byte* const end = p + length;
  while (p != end) {
    if (state_ == InText && text_.empty() && !processingInstruction_) {
      p = MarkupRun(p, end);
    } else {
      p = processingInstruction_ ? ProcessingInstructionByte(p) : Step(p, end);
    }
  }
}

// Most of a document is short texts between plain tags. While such a piece
// lies whole in the chunk it is reported from the chunk's bytes here, which
// spares the byte machine's steps; anything else (attributes, comments,
// CDATA, instructions, a piece the chunk cuts) goes to the machine just past
// its '<' or '&'. Before each report the state is what the machine's would
// be, and what it would have collected is collected when the handler
// throws, so that an exception leaves the parser as it would.
const SimpleXMLParserPL::Byte* SimpleXMLParserPL::MarkupRun(const Byte* p, const Byte* end) {
  while (true) {
    const Byte* const run = p;
    while (p != end && !kTextEnds.Contains(*p)) ++p;
    if (p == end) {
      AppendRun(text_, run, p);
      return p;
    }
    if (p != run) ReportText(run, p);
    const Byte* const next = *p == '&' ? ReferenceWhole(p, end) : TagWhole(p, end);
    if (next == nullptr) return Take(p, *p == '&' ? InTextEntity : InTagName);
    p = next;
  }
}

void SimpleXMLParserPL::ReportText(const Byte* first, const Byte* last) {
  const std::string_view text(Chars(first), static_cast<size_t>(last - first));
  try {
    handler_->CharactersView(text);
  } catch (...) {
    text_.assign(text);
    throw;
  }
}

// The reference at p when its ';' is in the chunk: reported, and the byte
// after it returned; otherwise null.
const SimpleXMLParserPL::Byte* SimpleXMLParserPL::ReferenceWhole(const Byte* p, const Byte* end) {
  const Byte* const semicolon = Find(p, end, ';');
  if (semicolon == nullptr) return nullptr;
  entity_.assign(Chars(p), static_cast<size_t>(semicolon + 1 - p));
  state_ = InTextEntity;
  handler_->Characters(DecodeEscapeString());
  state_ = InText;
  return semicolon + 1;
}

// The tag at p when it is an end tag, a start tag without attributes or an
// empty-element tag without attributes, whole in the chunk: reported, and the
// byte after it returned; otherwise null.
const SimpleXMLParserPL::Byte* SimpleXMLParserPL::TagWhole(const Byte* p, const Byte* end) {
  const Byte* const first = p + 1;
  if (first == end) return nullptr;
  if (*first == '/') {
    const Byte* const close = Find(first + 1, end, '>');
    if (close == nullptr) return nullptr;
    const std::string_view name(Chars(first + 1), static_cast<size_t>(close - first - 1));
    state_ = InEndTagName;
    try {
      handler_->EndElementView(name);
    } catch (...) {
      name_.assign(name);
      throw;
    }
    state_ = InText;
    return close + 1;
  }
  if (kUnusualTagStarts.Contains(*first)) return nullptr;
  const Byte* last = first;
  while (last != end && !kTagNameEnds.Contains(*last)) ++last;
  if (last == end) return nullptr;
  attributeCount_ = 0;
  const Byte* after;
  if (*last == '>') {
    after = last + 1;
    state_ = InTagName;
    emptyElementTag_ = false;
  } else if (*last == '/' && last + 1 != end && last[1] == '>') {
    after = last + 2;
    PrepareAttributeSlot();
    state_ = InTagAttributes;
    emptyElementTag_ = true;
  } else {
    return nullptr;
  }
  ReportPlainTag(std::string_view(Chars(first), static_cast<size_t>(last - first)));
  state_ = InText;
  return after;
}

const SimpleXMLParserPL::Byte* SimpleXMLParserPL::Step(const Byte* p, const Byte* end) {
  switch (state_) {
    case InText:
      p = TextRun(p, end);
      break;
    case InTextEntity:
    case InAttributeEntity:
      p = EntityRun(p, end);
      break;
    case InTagName:
      p = TagNameRun(p, end);
      break;
    case InEndTagName:
      p = EndTagNameRun(p, end);
      break;
    case InTagAttributes:
      p = TagAttributesByte(p);
      break;
    case InAttributeName:
      p = AttributeNameRun(p, end);
      break;
    case BeforeAttributeValue:
      p = BeforeAttributeValueRun(p, end);
      break;
    case InAttributeValue:
      p = AttributeValueRun(p, end);
      break;
    case InComment:
      p = CommentRun(p, end);
      break;
    case InCData:
      p = CDataByte(p);
      break;
  }
  return p;
}

// Byte by byte, as only a "?>" ends the instruction, in whatever state of its
// pairs it comes; instructions are few and short.
const SimpleXMLParserPL::Byte* SimpleXMLParserPL::ProcessingInstructionByte(const Byte* p) {
  const Byte c = *p;
  if (c == '>' && instructionLastByte_ == '?') {
    EndProcessingInstruction();
    return p + 1;
  }
  instructionLastByte_ = c;
  if (c == '>' && (state_ == InTagName || state_ == InTagAttributes)) {
    // Any other '>' separates like a space; inside a pair it is data.
    static constexpr Byte kSpace = ' ';
    Step(&kSpace, &kSpace + 1);
    return p + 1;
  }
  return Step(p, p + 1);
}

void SimpleXMLParserPL::EndProcessingInstruction() {
  currentByte_ = '>';
  // The '?' of the "?>" belongs to no name.
  if (state_ == InTagName && name_.size() > 1 && name_.back() == '?') name_.pop_back();
  // A pair still open when the instruction ends is no pair: only those
  // completed are reported, so its counting exit action is skipped.
  state_ = InTagAttributes;
  processingInstruction_ = false;
  TransitionState(InText);
}

const SimpleXMLParserPL::Byte* SimpleXMLParserPL::TextRun(const Byte* p, const Byte* end) {
  p = AppendUntil(text_, p, end, '<', '&');
  return p == end ? p : Take(p, *p == '<' ? InTagName : InTextEntity);
}

// A reference runs to the next ';' whatever lies between, markup included.
const SimpleXMLParserPL::Byte* SimpleXMLParserPL::EntityRun(const Byte* p, const Byte* end) {
  p = AppendUntil(entity_, p, end, ';', ';');
  return p == end ? p : Take(p, state_ == InTextEntity ? InText : InAttributeValue);
}

const SimpleXMLParserPL::Byte* SimpleXMLParserPL::TagNameRun(const Byte* p, const Byte* end) {
  // Only a name that starts with '!' can still turn into a comment or a CDATA
  // section; any other is collected a run at a time.
  if (!name_.empty() && name_[0] != '!') {
    const Byte* const run = p;
    while (p != end && !kTagNameEnds.Contains(*p)) ++p;
    AppendRun(name_, run, p);
    if (p == end) return p;
  }
  TagNameByte(*p);
  return p + 1;
}

const SimpleXMLParserPL::Byte* SimpleXMLParserPL::Take(const Byte* p, State next) {
  currentByte_ = *p;
  TransitionState(next);
  return p + 1;
}

void SimpleXMLParserPL::TagNameByte(Byte c) {
  currentByte_ = c;
  if (c == '?' && name_.empty()) {
    processingInstruction_ = true;
    instructionLastByte_ = 0;  // the opening '?' does not close it
  }
  if (IsSpace(c)) {
    if (!name_.empty()) TransitionState(InTagAttributes);
    return;
  }
  if (c == '/') {
    if (name_.empty()) {
      TransitionState(InEndTagName);
    } else {
      TransitionState(InTagAttributes);
      emptyElementTag_ = true;
    }
    return;
  }
  if (c == '>') {
    TransitionState(InText);
    return;
  }
  name_.push_back(static_cast<char>(c));
  if (c == '-' && name_ == "!--") {
    TransitionState(InComment);
  } else if (c == '[' && name_ == "![CDATA[") {
    name_.clear();
    olderByte_ = 0;
    newerByte_ = 0;
    state_ = InCData;
  }
}

const SimpleXMLParserPL::Byte* SimpleXMLParserPL::EndTagNameRun(const Byte* p, const Byte* end) {
  p = AppendUntil(name_, p, end, '>', '>');
  return p == end ? p : Take(p, InText);
}

const SimpleXMLParserPL::Byte* SimpleXMLParserPL::TagAttributesByte(const Byte* p) {
  const Byte c = currentByte_ = *p;
  if (c == '>') {
    TransitionState(InText);
  } else if (c == '/') {
    emptyElementTag_ = true;
  } else {
    // Only a '/' directly before the '>' makes an empty-element tag.
    emptyElementTag_ = false;
    if (!IsSpace(c) && c != '?') TransitionState(InAttributeName);
  }
  return p + 1;
}

// White space before the '=' stays in the name, as the machine has always read it.
const SimpleXMLParserPL::Byte* SimpleXMLParserPL::AttributeNameRun(const Byte* p, const Byte* end) {
  p = AppendUntil(*attributeName_, p, end, '=', '=');
  return p == end ? p : Take(p, BeforeAttributeValue);
}

const SimpleXMLParserPL::Byte* SimpleXMLParserPL::BeforeAttributeValueRun(const Byte* p,
                                                                          const Byte* end) {
  while (p != end && *p != '"' && *p != '\'') ++p;
  if (p == end) return p;
  quote_ = *p;
  return Take(p, InAttributeValue);
}

const SimpleXMLParserPL::Byte* SimpleXMLParserPL::AttributeValueRun(const Byte* p,
                                                                    const Byte* end) {
  p = AppendUntil(*attributeValue_, p, end, quote_, '&');
  return p == end ? p : Take(p, *p == '&' ? InAttributeEntity : InTagAttributes);
}

const SimpleXMLParserPL::Byte* SimpleXMLParserPL::CommentRun(const Byte* p, const Byte* end) {
  while (p != end) {
    const Byte c = currentByte_ = *p++;
    if (c == '-') {
      // Two are all that count; stopping there keeps endless dashes from overflowing.
      if (dashCount_ < 2) ++dashCount_;
    } else if (c == '>' && dashCount_ >= 2) {
      TransitionState(InText);
      return p;
    } else {
      dashCount_ = 0;
    }
  }
  return p;
}

const SimpleXMLParserPL::Byte* SimpleXMLParserPL::CDataByte(const Byte* p) {
  const Byte c = currentByte_ = *p;
  if (olderByte_ == ']' && newerByte_ == ']' && c == '>') {
    TransitionState(InText);
  } else {
    // 0 marks an empty look-behind place, so a 0 byte of the content is dropped.
    if (olderByte_ != 0) text_.push_back(static_cast<char>(olderByte_));
    olderByte_ = newerByte_;
    newerByte_ = c;
  }
  return p + 1;
}

void SimpleXMLParserPL::TransitionState(State next) {
  switch (state_) {
    case InText:
    case InCData:
      if (!text_.empty()) {
        handler_->Characters(text_);
        text_.clear();
      }
      break;
    case InTextEntity:
      entity_.push_back(';');
      handler_->Characters(DecodeEscapeString());
      break;
    case InTagName:
    case InTagAttributes:
      if (next == InText) ReportTag();
      break;
    case InEndTagName:
      if (next == InText) handler_->EndElement(name_);
      break;
    case InAttributeValue:
      if (next != InAttributeEntity) ++attributeCount_;
      break;
    case InAttributeEntity:
      entity_.push_back(';');
      attributeValue_->append(DecodeEscapeString());
      break;
    default:
      break;
  }
  switch (next) {
    case InTextEntity:
    case InAttributeEntity:
      entity_.assign(1, '&');
      break;
    case InTagName:
      dashCount_ = 0;
      name_.clear();
      attributeCount_ = 0;
      emptyElementTag_ = false;
      processingInstruction_ = false;
      break;
    case InTagAttributes:
      PrepareAttributeSlot();
      break;
    case InAttributeName:
      attributeName_->push_back(static_cast<char>(currentByte_));
      break;
    case InComment:
      dashCount_ = 0;
      break;
    default:
      break;
  }
  state_ = next;
}

void SimpleXMLParserPL::ReportTag() {
  attributePointers_.clear();
  for (uint32_t i = 0; i < attributeCount_; ++i) attributePointers_.push_back(&attributePool_[i]);
  if (!name_.empty() && name_[0] == '?') {
    handler_->DoProcessingInstructionElement(name_, attributePointers_);
    return;
  }
  handler_->StartElement(name_, attributePointers_);
  if (emptyElementTag_) handler_->EndElement(name_);
}

void SimpleXMLParserPL::ReportPlainTag(std::string_view name) {
  attributePointers_.clear();
  try {
    handler_->StartElementView(name, attributePointers_);
    if (emptyElementTag_) handler_->EndElementView(name);
  } catch (...) {
    name_.assign(name);
    throw;
  }
}

void SimpleXMLParserPL::PrepareAttributeSlot() {
  if (attributePool_.size() <= attributeCount_) attributePool_.emplace_back();
  Attribute& slot = attributePool_[attributeCount_];
  slot.first.clear();
  slot.second.clear();
  attributeName_ = &slot.first;
  attributeValue_ = &slot.second;
}

const std::string& SimpleXMLParserPL::DecodeEscapeString() {
  static constexpr struct {
    const char* reference;
    char byte;
  } kNamed[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}};
  for (const auto& named : kNamed) {
    if (entity_ == named.reference) {
      entity_.assign(1, named.byte);
      return entity_;
    }
  }
  // "&#x", at least one hexadecimal digit, ';'; values above 255 stay as written.
  if (entity_.size() < 5 || entity_.compare(0, 3, "&#x") != 0) return entity_;
  unsigned value = 0;
  for (size_t i = 3; i + 1 < entity_.size(); ++i) {
    const Byte c = static_cast<Byte>(entity_[i]);
    if (!Ascii::HexDigits().Contains(c)) return entity_;
    value = value * 16 + Ascii::HexDigitValue(c);
    if (value > 255) return entity_;
  }
  entity_.assign(1, static_cast<char>(value));
  return entity_;
}
