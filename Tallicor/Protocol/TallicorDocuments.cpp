#include "TallicorDocuments.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "Files/FileDataSink.h"
#include "Files/FileErrors.h"
#include "Files/FileOperations.h"
#include "Files/FilePaths.h"
#include "Files/ReadFile.h"
#include "Streams/LineFlattener.h"
#include "Text/Numeral.h"

namespace {

// 64 KiB and a little: documents of any length are parsed in pieces of this.
constexpr uint32_t kReadBufferSize = 65568;

FileCreatingInfo DocumentCreatingInfo() {
  FileCreatingInfo info;
  info.catalog.permissions = kExchangeDocumentMode;
  info.which = MacintoshPlatform::CatalogInfo::kPermissions;
  return info;
}

void WriteDocument(const FileLocation& temporary, const DocumentRoot& root,
                   const std::function<void(XMLWriterPL&)>& writeChildren) {
  ForceNonexistence(temporary);
  FileWritingPath path(temporary, FileWritingPath::OpenNewFile(), DocumentCreatingInfo());
  // Not put on the device: the one reader is a process on this machine,
  // which reads through the same cache, and only once the writer has moved
  // the document into place. A crash ends both sides of the exchange: no
  // one waits for a document written before it, and the next exchange
  // writes its own before anyone reads it. Waiting for the device would
  // only make the other side wait longer (for a large answer, the longest
  // part of the whole write).
  FileDataSink sink(FileDataSink::noFlush);
  LineFlattener flattener;
  XMLWriterPL writer(flattener(LineFlattener::crlf, sink(path, 0)), XMLWriterPL::XMLFormatStyle{0});
  writer.validateNames = false;  // every name is one of our constants
  XMLWriterPL::AttributeList attributes;
  attributes.Append(Pair<StringPL, StringPL>(root.versionTag, root.version));
  writer.BeginDocument(root.name, attributes, NullOr<StringPL>());
  writeChildren(writer);
  writer.EndDocument();
  path.Close();
}

// Every failure of the file layer, the writer or the allocator alike counts
// as a failed step: they have no common base.
bool TryWriteDocument(const FileLocation& temporary, const DocumentRoot& root,
                      const std::function<void(XMLWriterPL&)>& writeChildren) {
  try {
    WriteDocument(temporary, root, writeChildren);
    return true;
  } catch (...) {
    return false;
  }
}

bool TryMove(const FileLocation& source, const FileLocation& target) {
  try {
    ForceMoveFileWithRetry(source, target, FileRetryLog());
    return true;
  } catch (...) {
    return false;
  }
}

// Hands each chunk read to the parser, counting the bytes.
class ParserFeed : public DataReceiver {
 public:
  explicit ParserFeed(SimpleXMLParserPL& parser) : parser_(parser) {}
  void Start() override {}
  void Receive(ConstData chunk) override {
    parser_.Parse(chunk.Chars(), chunk.Length());
    count_ += chunk.Length();
  }
  void ReceiveEnd() override {}
  using DataReceiver::Receive;
  uint64_t Count() const { return count_; }

 private:
  SimpleXMLParserPL& parser_;
  uint64_t count_ = 0;
};

}  // namespace

const char* TallicorTypeText(TallicorType type) {
  switch (type) {
    case Open:
      return xDatTallicorTypeOpen;
    case Close:
      return xDatTallicorTypeClose;
    case Progress:
      return xDatTallicorTypeProgress;
  }
  return nullptr;
}

bool TallicorTypeFromText(const std::string& text, TallicorType& type) {
  for (const TallicorType candidate : {Open, Close, Progress}) {
    if (text == TallicorTypeText(candidate)) {
      type = candidate;
      return true;
    }
  }
  return false;
}

int32_t ReadLikeAtoi(const std::string& text) {
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

uint32_t ReadLikeStrtoul(const std::string& text) {
  // Our unsigned long is 64 bits wide; strtoul of a 32-bit one sees the same
  // magnitude, refuses it beyond 32 bits (ERANGE, the largest value) and
  // negates a minus-signed one in 32 bits.
  const char* const begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const unsigned long value = std::strtoul(begin, &end, 10);
  if (errno == ERANGE) return UINT32_MAX;
  const char* sign = begin;
  while (std::isspace(static_cast<unsigned char>(*sign))) ++sign;
  const bool negative = end != begin && *sign == '-';
  const unsigned long magnitude = negative ? 0ul - value : value;
  if (magnitude > UINT32_MAX) return UINT32_MAX;
  return static_cast<uint32_t>(value);  // modulo 2^32, as the 32-bit negation is
}

bool WriteDocumentThroughTemporary(const FileLocation& temporary, const FileLocation& target,
                                   const DocumentRoot& root,
                                   const std::function<void(XMLWriterPL&)>& writeChildren) {
  if (TryWriteDocument(temporary, root, writeChildren)) {
    // Only a complete document may be moved, so only a failed move is tried again.
    if (TryMove(temporary, target) || TryMove(temporary, target)) return true;
  }
  ForceNonexistenceWithRetry(temporary, FileRetryLog());
  return false;
}

void WriteTextElement(XMLWriterPL& writer, const char* name, ConstData text) {
  writer.BeginElement(name, XMLWriterPL::emptyAttributeList);
  writer.WriteString(text);
  writer.EndElement();
}

void WriteTextElement(XMLWriterPL& writer, const char* name, const StringPL& text) {
  WriteTextElement(writer, name, ConstData(text.AsChar(), text.GetLength()));
}

void ParseDocumentFile(const FileLocation& location, SimpleXMLParserPL& parser) {
  ParseDocumentFile(location, parser, [](uint64_t) {});
}

void ParseDocumentFile(const FileLocation& location, SimpleXMLParserPL& parser,
                       const std::function<void(uint64_t length)>& beforeParsing) {
  const FileReadingPath path(location, FileReadingPath::NoLinkFollowed());
  const uint64_t length = path.Length();
  if (length > kLargestExchangeDocument) throw ExchangeDocumentTooLarge();
  beforeParsing(length);
  ParserFeed feed(parser);
  unsigned char buffer[kReadBufferSize];
  try {
    // No further than the length checked: a document moved into place
    // whole never grows, and one that does is no document to act on.
    ReadFileWithin(path, location, length, Data(buffer, kReadBufferSize), feed);
  } catch (const FileTooLargeError&) {
    throw ExchangeDocumentTooLarge();
  }
  if (feed.Count() != length) throw FileReadingLoopEndOfFileError();
}

const XMLElementPL* CompleteRoot(const XMLTreeParserPL& parser) {
  if (!parser.openElements.empty()) return nullptr;
  return parser.rootElement.get();
}

namespace {

StringPL DecimalText(const Numeral& numeral) {
  const ConstData digits = numeral;
  return StringPL(digits.Chars(), digits.Length());
}

}  // namespace

StringPL FormatToStringPL(unsigned int value) { return DecimalText(Numeral(value, 10)); }

StringPL FormatToStringPL(int value) { return DecimalText(Numeral(value, 10)); }
