// What the request and response documents share: the type texts, the number
// texts, writing under a temporary name then moving into place, and reading
// a file into an element tree.
#ifndef KVE_TALLICOR_TALLICOR_DOCUMENTS_H
#define KVE_TALLICOR_TALLICOR_DOCUMENTS_H

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

#include "Files/FileLocation.h"
#include "TallicorRecords.h"
#include "Text/StringPL.h"
#include "XML/XMLTreeParserPL.h"
#include "XML/XMLWriterPL.h"

// The type's text; null for a value that is none of the three.
const char* TallicorTypeText(TallicorType type);
// The type a text names exactly; false, leaving type alone, for any other text.
bool TallicorTypeFromText(const std::string& text, TallicorType& type);

// Decimal digits, with "-" before a negative value: the number texts both
// documents write.
StringPL FormatToStringPL(unsigned int value);
StringPL FormatToStringPL(int value);

// The text of a number as the standard atoi reads it (leading blanks, an
// optional sign, digits; no number at the start gives 0), but with a number
// beyond 32 bits held at the nearest end instead of undefined.
int32_t ReadLikeAtoi(const std::string& text);
// As the standard strtoul reads base 10 into a 32-bit unsigned long: a
// magnitude beyond 32 bits gives the largest value, and a minus sign negates
// modulo 2^32 ("-2" is 4294967294, "-4294967295" is 1).
uint32_t ReadLikeStrtoul(const std::string& text);

// Modes of what the tool and the agent make in the exchange, whatever the
// creation mask of whoever runs them: only the owner (root, on a real
// install) may change anything, and only the owner may lock the lock file,
// so that no other user can hold a lock that keeps every request out.
inline constexpr mode_t kExchangeDirectoryMode = 0755;
inline constexpr mode_t kExchangeDocumentMode = 0644;
inline constexpr mode_t kLockFileMode = 0600;

// The largest request or response document the readers take: a response
// with every item of a site's documents stays far below it (some hundred
// bytes an item), and the tool's memory while parsing one stays bounded
// (less than the document's size).
inline constexpr uint64_t kLargestExchangeDocument = uint64_t{64} << 20;

// The root element of a document: its name and its one attribute, the
// document's version.
struct DocumentRoot {
  const char* name;
  const char* versionTag;
  const char* version;
};

// Writes a document into temporary, closes it and moves it onto target.
// Whatever stands at temporary (a file, a link, a hard link to someone
// else's file) is removed first and the document made afresh there, with
// exclusive creation and kExchangeDocumentMode: nothing is ever written
// through an inode that was there before. The document is not put on the
// device before the move: its reader reads through the same cache. writeChildren writes the
// root's children; the declaration and the root element come from here. Lines end in CR LF, one tab
// per level.
//
// When anything fails, an incomplete document is never moved into place: a
// document that was completely written and closed gets one more try at the
// move, and otherwise (or when that fails as well) the temporary file is
// removed. False after such a recovery; the removal's own failure is thrown.
bool WriteDocumentThroughTemporary(const FileLocation& temporary, const FileLocation& target,
                                   const DocumentRoot& root,
                                   const std::function<void(XMLWriterPL&)>& writeChildren);

// Writes one leaf element: start tag, escaped text, end tag.
void WriteTextElement(XMLWriterPL& writer, const char* name, ConstData text);
void WriteTextElement(XMLWriterPL& writer, const char* name, const StringPL& text);

// Feeds the file to parser piece by piece; the file layer's errors pass on.
// Only a regular file is read: a link (never followed, its target left
// untouched), a pipe (never waited on), a device or a folder at the
// location is NotAFileError.
// The file is read to the length it has when opened and never further: one
// longer than kLargestExchangeDocument then is refused before anything of it
// is read, and one that has grown past that length by the time it has been
// read is refused with nothing beyond it parsed (both
// ExchangeDocumentTooLarge). One cut short meanwhile gives
// FileReadingLoopEndOfFileError.
class ExchangeDocumentTooLarge : public ExceptionPL {
 public:
  ExchangeDocumentTooLarge() : ExceptionPL("exchange document too large") {}
};
void ParseDocumentFile(const FileLocation& location, SimpleXMLParserPL& parser);
// As above, telling beforeParsing the file's length when opened, the most
// that will be parsed, before the first byte goes to the parser.
void ParseDocumentFile(const FileLocation& location, SimpleXMLParserPL& parser,
                       const std::function<void(uint64_t length)>& beforeParsing);

// The parsed document's root element when the document is complete (no
// element left open) and has one; null otherwise.
const XMLElementPL* CompleteRoot(const XMLTreeParserPL& parser);

#endif
