#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "XML/SimpleXMLParserPL.h"
#include "testing/Chunkings.h"

namespace {

using Events = std::vector<std::string>;

// Writes every event down as one line: "<name a=v ...", "</name", "'text'",
// "?name a=v ...".
class EventLog : public XMLHandler {
 public:
  void StartElement(const std::string& name, const AttributePointers& attributes) override {
    events.push_back("<" + name + Listed(attributes));
  }
  void EndElement(const std::string& name) override { events.push_back("</" + name); }
  void Characters(const std::string& text) override { events.push_back("'" + text + "'"); }
  void DoProcessingInstructionElement(const std::string& name,
                                      const AttributePointers& attributes) override {
    events.push_back(name + Listed(attributes));
  }

  Events events;

 private:
  static std::string Listed(const AttributePointers& attributes) {
    std::string listed;
    for (const Attribute* attribute : attributes) {
      listed += " " + attribute->first + "=" + attribute->second;
    }
    return listed;
  }
};

Events EventsOf(const std::vector<ConstData>& pieces) {
  EventLog log;
  SimpleXMLParserPL parser(log);
  for (const ConstData piece : pieces) parser.Parse(piece.Chars(), piece.Length());
  return log.events;
}

Events EventsOf(const std::string& document) { return EventsOf({ConstData(document)}); }

// Every case is cut in every way: the events, pieces of text included, must
// not depend on where the chunks end.
void ExpectEventsInEveryChunking(const std::string& document, const Events& expected) {
  SCOPED_TRACE(document);
  for (const Chunking& chunking : Chunkings(ConstData(document))) {
    SCOPED_TRACE(chunking.label);
    ASSERT_EQ(EventsOf(chunking.pieces), expected);
  }
}

struct Case {
  const char* document;
  Events expected;
};

void ExpectCases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) ExpectEventsInEveryChunking(c.document, c.expected);
}

TEST(SimpleXMLParserPLTest, ReportsTextInPiecesAroundReferences) {
  ExpectCases({
      {"a&lt;b<", {"'a'", "'<'", "'b'"}},
      {"<r>&gt;&amp;&quot;&#x41;&#x0041;&#xe9;&#xE9;</r>",
       {"<r", "'>'", "'&'", "'\"'", "'A'", "'A'", "'\xe9'", "'\xe9'", "</r"}},
      {"<r>&#x141;&#65;&apos;&#X41;&#x;&#x4g;&bogus;&;</r>",
       {"<r", "'&#x141;'", "'&#65;'", "'&apos;'", "'&#X41;'", "'&#x;'", "'&#x4g;'", "'&bogus;'",
        "'&;'", "</r"}},
      {"<r>&#x00000000000000000000041;&#x100000000000000041;</r>",
       {"<r", "'A'", "'&#x100000000000000041;'", "</r"}},
      {"x&a<b>c;y<", {"'x'", "'&a<b>c;'", "'y'"}},
      {"<r>tail</r>after", {"<r", "'tail'", "</r"}},
      {"<r>\r\n\t</r>", {"<r", "'\r\n\t'", "</r"}},
  });
}

TEST(SimpleXMLParserPLTest, ReadsAttributesInEitherQuote) {
  ExpectCases({
      {"<a x=\"1\" y='2'>", {"<a x=1 y=2"}},
      {"<a x =\"1\">", {"<a x =1"}},
      {"<a x='say \"hi\"' y=\"it's\">", {"<a x=say \"hi\" y=it's"}},
      {"<a v=\"&lt;&amp;&quot;&#xe9;&apos;\">", {"<a v=<&\"\xe9&apos;"}},
      {"<a v=\"&x\"y;\">", {"<a v=&x\"y;"}},
      {"<a v=\"\">", {"<a v="}},
      {"<a x=junk\"1\">", {"<a x=1"}},
      // The pool is reused from tag to tag: no attribute may linger.
      {"<a x=\"1\" y=\"2\"><b z=\"3\"><c>", {"<a x=1 y=2", "<b z=3", "<c"}},
  });
}

TEST(SimpleXMLParserPLTest, WhiteSpaceOfAnyKindSeparatesInsideATag) {
  ExpectCases({
      {"<a\tx=\"1\"\r\ny='2'\n>", {"<a x=1 y=2"}},
      {"<a\r\n>", {"<a"}},
      {"< a>", {"<a"}},
      {"</a >", {"</a "}},
  });
}

TEST(SimpleXMLParserPLTest, AnEmptyElementTagStartsAndEndsItsElement) {
  ExpectCases({
      {"<a/>", {"<a", "</a"}},
      {"<a />", {"<a", "</a"}},
      {"<a x=\"1\"/>", {"<a x=1", "</a"}},
      {"<r>a<c/>b</r>", {"<r", "'a'", "<c", "</c", "'b'", "</r"}},
      {"<a/ >", {"<a"}},
      {"</a>", {"</a"}},
  });
}

TEST(SimpleXMLParserPLTest, DashesBelongToNamesAndOnlyBangDashDashOpensAComment) {
  ExpectCases({
      {"<my-tag></my-tag>", {"<my-tag", "</my-tag"}},
      {"<a--b>", {"<a--b"}},
      {"<a-b-c x-y=\"1\">", {"<a-b-c x-y=1"}},
      {"<!-- a -- b -->T<", {"'T'"}},
      {"<!-- a --x> b -->T<", {"'T'"}},
      {"<!---->T<", {"'T'"}},
      {"<!-- <a> &amp; -->T<", {"'T'"}},
      {"<r>a<!-- c -->b</r>", {"<r", "'a'", "'b'", "</r"}},
  });
}

TEST(SimpleXMLParserPLTest, ReportsEachCDataSectionAsOnePiece) {
  ExpectCases({
      {"<r><![CDATA[x<y&amp;]]></r>", {"<r", "'x<y&amp;'", "</r"}},
      {"<r><![CDATA[]]></r>", {"<r", "</r"}},
      {"<r><![CDATA[a]]]]></r>", {"<r", "'a]]'", "</r"}},
      {"<r><![CDATA[]]]></r>", {"<r", "']'", "</r"}},
      {"<r><![CDATA[]>]]]>]]></r>", {"<r", "']>]'", "']]>'", "</r"}},
      {"<r>a<![CDATA[b]]>c</r>", {"<r", "'a'", "'b'", "'c'", "</r"}},
  });
  // A 0 byte marks an empty look-behind place, so the content loses it.
  ExpectEventsInEveryChunking(std::string("<r><![CDATA[a\0b]]></r>", 22), {"<r", "'ab'", "</r"});
}

TEST(SimpleXMLParserPLTest, ReportsProcessingInstructionsWithTheirMark) {
  ExpectCases({
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r/>",
       {"?xml version=1.0 encoding=UTF-8", "'\r\n'", "<r", "</r"}},
      {"<?pi?>", {"?pi"}},
      {"<?pi ?>", {"?pi"}},
      {"<?pi a=\"1\" b='2'?>", {"?pi a=1 b=2"}},
      {"<r><?a?b c=\"1\"?></r>", {"<r", "?a?b c=1", "</r"}},
      {"<?"
       "?>",
       {"?"}},  // apart, as "??>" would read as a trigraph
  });
}

// Only its "?>" ends an instruction, whatever lies before it: markup after it
// is read as markup, and only completed name="value" pairs are reported.
TEST(SimpleXMLParserPLTest, AProcessingInstructionEndsAtItsClosingMarkOnly) {
  ExpectCases({
      {"<r><?pi data?><a x=\"1\">t</a></r>", {"<r", "?pi", "<a x=1", "'t'", "</a", "</r"}},
      {"<r><?pi data?>x</r>", {"<r", "?pi", "'x'", "</r"}},
      {"<r><?pi a=\"1\" data?>x</r>", {"<r", "?pi a=1", "'x'", "</r"}},
      {"<?pi a=\"x>y\" b=\"?\"?>", {"?pi a=x>y b=?"}},
      {"<?pi a=\"x?>y\"?>z<", {"?pi", "'y\"?>z'"}},
      {"<?pi a=\"&lt;&x?>t<", {"?pi", "'t'"}},
      {"<?pi a=?>t<", {"?pi", "'t'"}},
      {"<?pi a>b?>t<", {"?pi", "'t'"}},
      {"<?pi>a=\"1\"?>", {"?pi a=1"}},
      {"<?pi a=\"1\"/>?>", {"?pi a=1"}},
      {"<?pi a=\"1\"? b=\"2\"?>", {"?pi a=1 b=2"}},
      {"<?pi <a> </a> ?><b/>", {"?pi", "<b", "</b"}},
  });
}

// A document with every construct the exchange files may hold, fed in pieces
// of every size from one byte up to the whole.
TEST(SimpleXMLParserPLTest, GivesTheSameEventsForChunksOfEverySize) {
  const std::string document =
      "<?xml version=\"1.0\"?>\r\n<KVETallicorResponse Version=\"1.0\">\r\n"
      "\t<ResponseType>Progress</ResponseType>\r\n\t<ResponseItem>\r\n"
      "\t\t<Designator>A&amp;B &lt;1&gt; &#xe9;t&#xE9;</Designator>\r\n"
      "\t\t<Description><![CDATA[x]]y]]></Description>\r\n"
      "\t\t<!-- a-b -->\r\n\t\t<Comment note='&quot;q&quot;'/>\r\n"
      "\t</ResponseItem>\r\n</KVETallicorResponse>";
  const Events whole = EventsOf(document);
  ASSERT_EQ(whole.size(), 34u);
  for (size_t size = 1; size <= document.size(); ++size) {
    SCOPED_TRACE(size);
    std::vector<ConstData> pieces;
    for (size_t at = 0; at < document.size(); at += size) {
      pieces.push_back(
          ConstData(document).Slice(static_cast<uint32_t>(at), static_cast<uint32_t>(size)));
    }
    ASSERT_EQ(EventsOf(pieces), whole);
  }
}

TEST(SimpleXMLParserPLTest, HandlerExceptionsPassThroughParse) {
  class Refusing : public EventLog {
   public:
    void StartElement(const std::string& name, const AttributePointers&) override {
      if (name == "bad") throw std::runtime_error("refused");
    }
  } log;
  SimpleXMLParserPL parser(log);
  EXPECT_THROW(parser.Parse("<bad>", 5), std::runtime_error);
  parser.Parse(std::string("<x>t</x>"));
  EXPECT_EQ(log.events, (Events{"'t'", "</x"}));
}

// A handler that takes the view calls as well must see, through one kind or
// the other, exactly the events a handler of the string calls alone sees,
// wherever the chunks end.
TEST(SimpleXMLParserPLTest, AHandlerOfViewsTooReceivesEveryEventOnce) {
  // Marks what came as a view; which kind carries an event depends on the chunks.
  static constexpr char kViewMark = '\x01';
  class ViewLog : public EventLog {
   public:
    void StartElementView(std::string_view name, const AttributePointers& attributes) override {
      StartElement(kViewMark + std::string(name), attributes);
    }
    void EndElementView(std::string_view name) override {
      EndElement(kViewMark + std::string(name));
    }
    void CharactersView(std::string_view text) override {
      Characters(kViewMark + std::string(text));
    }
  };
  const std::string document =
      "<r a='1'>x<b>y&amp;z</b><c/>\r\n<d>&#x41;<![CDATA[q]]></d><!-- n --></r>";
  const Events expected = EventsOf(document);
  for (const Chunking& chunking : Chunkings(ConstData(document))) {
    SCOPED_TRACE(chunking.label);
    ViewLog log;
    SimpleXMLParserPL parser(log);
    for (const ConstData piece : chunking.pieces) parser.Parse(piece.Chars(), piece.Length());
    size_t views = 0;
    for (std::string& event : log.events) {
      const size_t mark = event.find(kViewMark);
      if (mark == std::string::npos) continue;
      event.erase(mark, 1);
      ++views;
    }
    ASSERT_EQ(log.events, expected);
    if (chunking.pieces.size() == 1) {
      EXPECT_GT(views, 0u);
    }
  }
}

// Whole pieces of markup in one chunk are read by a faster path than pieces
// cut by chunk ends; after a handler's exception both must leave the parser
// in the same place. Each first chunk ends with the byte that triggers the
// refused event.
TEST(SimpleXMLParserPLTest, AnExceptionLeavesTheParserAlikeWhetherOrNotTheChunkCut) {
  class RefusingOnce : public EventLog {
   public:
    explicit RefusingOnce(std::string refusedEvent) : refused_(std::move(refusedEvent)) {}
    void StartElement(const std::string& name, const AttributePointers& attributes) override {
      EventLog::StartElement(name, attributes);
      Check();
    }
    void EndElement(const std::string& name) override {
      EventLog::EndElement(name);
      Check();
    }
    void Characters(const std::string& text) override {
      EventLog::Characters(text);
      Check();
    }

   private:
    void Check() {
      if (refused_.empty() || events.back() != refused_) return;
      refused_.clear();
      events.clear();
      throw std::runtime_error("refused");
    }
    std::string refused_;
  };
  static const struct {
    const char* first;
    const char* refused;
    const char* rest;
  } kCases[] = {
      {"<a>hello<", "'hello'", "b>x</b>"}, {"<a>&amp;", "'&'", "more<b/>"},
      {"<a>&lt;", "'<'", "x;y<b/>"},       {"<bad>", "<bad", "<x>t</x>"},
      {"<a></a>", "</a", "x<b>y</b>"},     {"<a/>", "</a", "c='1'><b/>"},
      {"<a/>", "<a", "c='1'><b/>"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.first) + " refusing " + c.refused);
    const auto eventsAfter = [&](bool byteByByte) {
      RefusingOnce log(c.refused);
      SimpleXMLParserPL parser(log);
      const std::string first = c.first;
      const size_t step = byteByByte ? 1 : first.size();
      for (size_t at = 0; at + step < first.size(); at += step) parser.Parse(first.data() + at, 1);
      EXPECT_THROW(parser.Parse(first.data() + first.size() - step, static_cast<unsigned>(step)),
                   std::runtime_error);
      parser.Parse(std::string(c.rest));
      return log.events;
    };
    EXPECT_EQ(eventsAfter(false), eventsAfter(true));
  }
}

TEST(SimpleXMLParserPLTest, ADerivedParserReceivesItsOwnEvents) {
  class Counting : public SimpleXMLParserPL {
   public:
    void StartElement(const std::string&, const AttributePointers&) override { ++starts; }
    int starts = 0;
  } parser;
  parser.Parse(std::string("<a><b/></a>"));
  parser.Parse(nullptr, 0);
  EXPECT_EQ(parser.starts, 2);
}

// The parser against expat, a conforming parser, over generated documents of
// the subset it reads: elements and empty-element tags, attributes in either
// quote, the four references and &#xHH; below 128, comments, CDATA sections,
// processing instructions and the declaration. Both logs are brought to one
// form first, for the differences the parser has by design: character data
// in pieces and with its line ends as written, text outside the root
// reported, white space kept at the end of an end tag's name, the leading
// '?' of an instruction's name, and an instruction's text reported only as
// its name="value" pairs.
namespace against_expat {

// Joins pieces of character data, drops text outside the root and writes
// every event down as EventLog does.
class NormalLog {
 public:
  void Start(const std::string& name, const std::vector<std::string>& attributes) {
    Flush();
    std::string event = "<" + name;
    for (size_t i = 0; i + 1 < attributes.size(); i += 2) {
      event += " " + attributes[i] + "=" + attributes[i + 1];
    }
    events_.push_back(event);
    ++depth_;
  }
  void End(const std::string& name) {
    Flush();
    events_.push_back("</" + name);
    --depth_;
  }
  void Text(const std::string& text) {
    if (depth_ > 0) text_ += text;
  }
  void Instruction(const std::string& event) {
    Flush();
    events_.push_back(event);
  }
  Events Finish() {
    Flush();
    return events_;
  }

 private:
  void Flush() {
    if (!text_.empty()) events_.push_back("'" + text_ + "'");
    text_.clear();
  }

  Events events_;
  std::string text_;
  int depth_ = 0;
};

// Line ends as a conforming parser hands them on: CR LF and a lone CR are LF.
std::string NormalLineEnds(const std::string& text) {
  std::string normal;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      normal += text[i];
    } else {
      normal += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return normal;
}

class OurLog : public XMLHandler {
 public:
  void StartElement(const std::string& name, const AttributePointers& attributes) override {
    std::vector<std::string> listed;
    for (const Attribute* attribute : attributes) {
      listed.push_back(attribute->first);
      listed.push_back(attribute->second);
    }
    log.Start(name, listed);
  }
  void EndElement(const std::string& name) override {
    log.End(name.substr(0, name.find_last_not_of(" \t\r\n") + 1));
  }
  void Characters(const std::string& text) override { log.Text(text); }
  void DoProcessingInstructionElement(const std::string& name,
                                      const AttributePointers& attributes) override {
    std::string event = name;
    for (const Attribute* attribute : attributes) {
      event += " " + attribute->first + "=" + attribute->second;
    }
    log.Instruction(event);
  }

  NormalLog log;
};

// name="value" pairs with either quote, apart by white space; false for
// any other text.
bool ReadPairs(const std::string& data, std::string& listed) {
  size_t at = 0;
  const auto skipSpace = [&] {
    while (at < data.size() && std::strchr(" \t\r\n", data[at]) != nullptr) ++at;
  };
  skipSpace();
  while (at < data.size()) {
    const size_t equals = data.find('=', at);
    if (equals == std::string::npos || equals + 1 >= data.size()) return false;
    const std::string name = data.substr(at, equals - at);
    if (name.empty() || name.find_first_of(" \t\r\n\"'") != std::string::npos) return false;
    const char quote = data[equals + 1];
    if (quote != '"' && quote != '\'') return false;
    const size_t close = data.find(quote, equals + 2);
    if (close == std::string::npos) return false;
    listed += " " + name + "=" + data.substr(equals + 2, close - equals - 2);
    at = close + 1;
    if (at < data.size() && std::strchr(" \t\r\n", data[at]) == nullptr) return false;
    skipSpace();
  }
  return true;
}

struct ExpatLog {
  NormalLog log;

  static void OnStart(void* self, const XML_Char* name, const XML_Char** attributes) {
    std::vector<std::string> listed;
    for (const XML_Char** a = attributes; *a != nullptr; ++a) listed.emplace_back(*a);
    static_cast<ExpatLog*>(self)->log.Start(name, listed);
  }
  static void OnEnd(void* self, const XML_Char* name) {
    static_cast<ExpatLog*>(self)->log.End(name);
  }
  static void OnText(void* self, const XML_Char* text, int length) {
    static_cast<ExpatLog*>(self)->log.Text(std::string(text, static_cast<size_t>(length)));
  }
  static void OnInstruction(void* self, const XML_Char* target, const XML_Char* data) {
    std::string pairs;
    const bool arePairs = ReadPairs(data, pairs);
    static_cast<ExpatLog*>(self)->log.Instruction("?" + std::string(target) +
                                                  (arePairs ? pairs : ""));
  }
  static void OnDeclaration(void* self, const XML_Char* version, const XML_Char* encoding,
                            int standalone) {
    std::string event = "?xml";
    if (version != nullptr) event += std::string(" version=") + version;
    if (encoding != nullptr) event += std::string(" encoding=") + encoding;
    if (standalone >= 0) event += standalone == 1 ? " standalone=yes" : " standalone=no";
    static_cast<ExpatLog*>(self)->log.Instruction(event);
  }
};

// The events expat reports for a document, or a failure naming its error.
Events ExpatEvents(const std::string& document) {
  struct ParserDeleter {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
  };
  const std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate("UTF-8"));
  ExpatLog log;
  XML_SetUserData(parser.get(), &log);
  XML_SetElementHandler(parser.get(), ExpatLog::OnStart, ExpatLog::OnEnd);
  XML_SetCharacterDataHandler(parser.get(), ExpatLog::OnText);
  XML_SetProcessingInstructionHandler(parser.get(), ExpatLog::OnInstruction);
  XML_SetXmlDeclHandler(parser.get(), ExpatLog::OnDeclaration);
  if (XML_Parse(parser.get(), document.data(), static_cast<int>(document.size()), 1) !=
      XML_STATUS_OK) {
    return {std::string("expat: ") + XML_ErrorString(XML_GetErrorCode(parser.get()))};
  }
  Events events = log.log.Finish();
  return events;
}

Events OurEvents(const std::vector<ConstData>& pieces) {
  OurLog log;
  SimpleXMLParserPL parser(log);
  for (const ConstData piece : pieces) parser.Parse(piece.Chars(), piece.Length());
  Events events = log.log.Finish();
  for (std::string& event : events) {
    if (event[0] == '\'') event = NormalLineEnds(event);
  }
  return events;
}

// Well-formed documents of the subset, from a seeded generator.
class DocumentMaker {
 public:
  explicit DocumentMaker(uint32_t seed) : random_(seed) {}

  std::string Document() {
    std::string document;
    if (Chance(2)) {
      document += "<?xml version=\"1.0\"";
      if (Chance(2)) document += " encoding=\"UTF-8\"";
      if (Chance(3)) document += " standalone=\"yes\"";
      document += "?>";
    }
    document += Miscellany();
    document += Element(0);
    document += Miscellany();
    return document;
  }

 private:
  bool Chance(uint32_t oneIn) { return random_() % oneIn == 0; }
  template <size_t n>
  const char* Pick(const char* const (&choices)[n]) {
    return choices[random_() % n];
  }

  std::string Space() { return Pick({" ", " ", "\n", "\t", "\r\n", "  "}); }

  // Comments, instructions and white space, as may stand around the root.
  std::string Miscellany() {
    std::string text;
    for (uint32_t i = random_() % 3; i > 0; --i) {
      text += Pick({"\n", "\r\n", " "});
      text += Chance(2) ? Comment() : Instruction();
    }
    return text + Pick({"", "\n", "\r\n"});
  }

  std::string Comment() {
    std::string text = "<!--";
    for (uint32_t i = random_() % 4; i > 0; --i)
      text += Pick({" c ", "-x", "<a>", "&amp;", "\n", "?>"});
    return text + "-->";
  }

  std::string Instruction() {
    std::string text = std::string("<?") + Pick({"pi", "app-x", "t.1", "\xc3\xa9t"});
    if (Chance(2)) {
      const char* const names[] = {"a", "b-c", "d.e"};
      for (uint32_t i = 0, n = random_() % 4; i < n; ++i) {
        const char quote = Chance(2) ? '"' : '\'';
        text +=
            Space() + names[i] + "=" + quote + Pick({"", "1", "x y", ">", "/", "\xc3\xa9"}) + quote;
      }
    } else if (Chance(2)) {
      text += Space() + Pick({"data", "some data", "a>b", "x ? y", "<a x=1>", "'q'"});
    }
    return text + (Chance(3) ? Space() : "") + "?>";
  }

  std::string Name() {
    return Pick({"a", "b", "item", "my-tag", "x_1", "n.s", "ns:el", "\xc3\xa9l"});
  }

  std::string Reference() {
    return Pick({"&lt;", "&gt;", "&amp;", "&quot;", "&#x41;", "&#x4a;", "&#x3C;", "&#xa;", "&#x9;",
                 "&#x0041;", "&#x7e;"});
  }

  std::string AttributeValue(char quote) {
    std::string value;
    for (uint32_t i = random_() % 4; i > 0; --i) {
      if (Chance(3)) {
        value += Reference();
      } else {
        value += Pick({"v", "1.0", " ", ">", "\xc3\xa9", "/", "?", "-"});
        if (Chance(4)) value += quote == '"' ? '\'' : '"';
      }
    }
    return value;
  }

  std::string StartTag(const std::string& name, bool empty) {
    std::string tag = "<" + name;
    std::vector<const char*> names = {"x", "y", "id", "my-attr", "v.1"};
    std::shuffle(names.begin(), names.end(), random_);
    for (uint32_t i = 0, n = random_() % 4; i < n; ++i) {
      const char quote = Chance(2) ? '"' : '\'';
      tag += Space() + names[i] + "=" + quote + AttributeValue(quote) + quote;
    }
    if (Chance(4)) tag += Space();
    return tag + (empty ? "/>" : ">");
  }

  std::string Text() {
    std::string text;
    for (uint32_t i = random_() % 4; i > 0; --i) {
      text +=
          Chance(4)
              ? Reference()
              : Pick({"hello", " ", "\n", "\r\n", "\t", ">", "'", "\"", "\xc3\xa9", "x-y", "?"});
    }
    return text;
  }

  std::string CData() {
    std::string content;
    for (uint32_t i = random_() % 4; i > 0; --i) {
      content += Pick({"x<y", "&amp;", "]", "]>", "a", "\r\n", "<!-- -->"});
    }
    // "]]>" would end the section early.
    for (size_t at; (at = content.find("]]>")) != std::string::npos;) content.erase(at, 3);
    return "<![CDATA[" + content + "]]>";
  }

  std::string Element(int depth) {
    const std::string name = Name();
    if (Chance(5)) return StartTag(name, true);
    std::string element = StartTag(name, false);
    for (uint32_t i = random_() % (depth < 4 ? 5 : 2); i > 0; --i) {
      switch (random_() % 6) {
        case 0:
        case 1:
          if (depth < 4) element += Element(depth + 1);
          break;
        case 2:
          element += Comment();
          break;
        case 3:
          element += CData();
          break;
        case 4:
          element += Instruction();
          break;
        default:
          break;
      }
      element += Text();
    }
    return element + "</" + name + (Chance(4) ? Space() : "") + ">";
  }

  std::mt19937 random_;
};

// Whole, in runs of a few sizes, and cut at random places.
std::vector<std::vector<ConstData>> SomeChunkings(ConstData document, std::mt19937& random) {
  std::vector<std::vector<ConstData>> chunkings = {{document}};
  for (const uint32_t size : {1u, 2u, 3u, 7u, 64u}) {
    std::vector<ConstData> pieces;
    for (uint32_t at = 0; at < document.Length(); at += size)
      pieces.push_back(document.Slice(at, size));
    chunkings.push_back(pieces);
  }
  std::vector<ConstData> pieces;
  for (uint32_t at = 0; at < document.Length();) {
    const uint32_t size = 1 + random() % 40;
    pieces.push_back(document.Slice(at, size));
    at += size;
  }
  chunkings.push_back(pieces);
  return chunkings;
}

TEST(SimpleXMLParserPLTest, AgreesWithExpatOverGeneratedDocuments) {
  DocumentMaker maker(20261213);
  std::mt19937 cuts(7);
  for (int i = 0; i < 1500; ++i) {
    const std::string document = maker.Document();
    SCOPED_TRACE(document);
    const Events expected = ExpatEvents(document);
    ASSERT_TRUE(expected.empty() || expected[0].rfind("expat: ", 0) != 0) << expected[0];
    for (const std::vector<ConstData>& pieces : SomeChunkings(ConstData(document), cuts)) {
      SCOPED_TRACE(pieces.size());
      ASSERT_EQ(OurEvents(pieces), expected);
    }
  }
}

}  // namespace against_expat

}  // namespace
