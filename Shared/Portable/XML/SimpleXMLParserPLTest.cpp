#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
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
      {"<?pi?>", {"?pi?"}},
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

}  // namespace
