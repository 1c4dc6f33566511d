/*
 * Tests drive XMLWriterPL into receivers that log what they get, either the calls as events
 * (LineLog) or the bytes a LineFlattener makes of them (DataLog), and compare the log with the
 * expected text. Written builds a writer in a given style with name checks off, runs the given
 * calls and flushes. The tests cover the layout of each style, escaping of every byte in each
 * place, how pieces are gathered into lines, name checks, and refused end tags. Most tests write
 * fragments with no declaration, so they start with the break made before the first start tag.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Streams/LineFlattener.h"
#include "XML/XMLWriterPL.h"
#include "testing/StreamLogs.h"

namespace {

using Events = std::vector<std::string>;
using AttributeList = XMLWriterPL::AttributeList;

// Pairs are appended in the order given; the writer writes attributes in list order, not sorted.
AttributeList Attributes(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  AttributeList list;
  for (const auto& pair : pairs) list.Append(Pair<StringPL, StringPL>(pair.first, pair.second));
  return list;
}

// What a writer in the given style sends through a flattener that ends lines
// with lf (easier to read than CR LF in expectations).
std::string Written(uint32_t style, const std::function<void(XMLWriterPL&)>& write) {
  DataLog log;
  LineFlattener flattener;
  XMLWriterPL writer(flattener(LineFlattener::lf, log), XMLWriterPL::XMLFormatStyle{style});
  // Off so tests can write any name; the tests of the checks turn it back on or build their own
  // writer.
  writer.validateNames = false;
  write(writer);
  // Needed because pieces stay gathered in the writer until a line break or EndDocument; a
  // fragment that ends neither would otherwise log nothing.
  writer.Flush();
  return log.Bytes();
}

// Any value up to 255, 0 and the upper half included, as a one-byte string.
std::string Byte(unsigned value) { return std::string(1, static_cast<char>(value)); }

TEST(XMLWriterPLTest, WritesTheExchangeLayoutThroughACrLfFlattener) {
  LineLog pieces;
  DataLog bytes;
  LineFlattener flattener;
  // The same calls go to both receivers, so the event log and the flattened bytes describe one
  // document.
  for (LineReceiver* receiver :
       {static_cast<LineReceiver*>(&pieces), &flattener(LineFlattener::crlf, bytes)}) {
    XMLWriterPL writer(*receiver, XMLWriterPL::XMLFormatStyle{0});
    writer.validateNames = false;
    writer.BeginDocument("R", Attributes({{"Version", "1.0"}}), NullOr<StringPL>());
    writer.BeginElement("A", XMLWriterPL::emptyAttributeList);
    writer.WriteString(ConstData("x<y"));
    writer.EndDocument();
  }
  // A line's pieces come as one.
  EXPECT_EQ(pieces.events,
            (Events{"start 0", "+<?xml version=\"1.0\"?>", "break 0-0", "+<R Version=\"1.0\">",
                    "break 0-0", "+\t<A>x&lt;y</A>", "break 0-0", "+</R>", "end 0"}));
  // CR LF comes between lines but not after the last one, because nothing breaks the line after
  // the root's end tag.
  EXPECT_EQ(bytes.Bytes(),
            "<?xml version=\"1.0\"?>\r\n<R Version=\"1.0\">\r\n\t<A>x&lt;y</A>\r\n</R>");
}

TEST(XMLWriterPLTest, LaysOutEachStyle) {
  const auto document = [](XMLWriterPL& writer) {
    writer.BeginDocument("r", XMLWriterPL::emptyAttributeList, StringPL("UTF-8"));
    writer.BeginElement("a", XMLWriterPL::emptyAttributeList);
    writer.BeginElement("b", XMLWriterPL::emptyAttributeList);
    writer.EndElement();
    writer.WriteString(ConstData("t"));
    writer.BeginElement("c", XMLWriterPL::emptyAttributeList);
    writer.WriteCDataString("d");
    writer.EndElement();
    writer.EndElement();
    writer.WriteComment("n");
    writer.EndDocument();
  };
  // Style 7 lays out like style 2: any style from 2 up writes one line. In style 0, "t" after the
  // end tag of b starts at column zero, <c> at depth 3 gets two tabs, and </c> stays on its line
  // because text came before it.
  const struct {
    uint32_t style;
    const char* expected;
  } cases[] = {
      {0,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n\t<a>\n\t\t<b></b>\nt\n\t\t"
       "<c><![CDATA[d]]></c>\n\t</a>\n<!-- n --></r>"},
      {1,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n<a>\n<b></b>\nt\n"
       "<c><![CDATA[d]]></c>\n</a>\n<!-- n --></r>"},
      {2,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><a><b></b>t<c><![CDATA[d]]></c></a>"
       "<!-- n --></r>"},
      {7,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><a><b></b>t<c><![CDATA[d]]></c></a>"
       "<!-- n --></r>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    EXPECT_EQ(Written(c.style, document), c.expected);
  }
}

TEST(XMLWriterPLTest, EscapesTheEncodingLikeAnAttributeValue) {
  EXPECT_EQ(Written(2,
                    [](XMLWriterPL& writer) {
                      // The quotation marks, the "?>" and the "&" are escaped, so the declaration
                      // still ends where the writer ends it.
                      writer.BeginDocument("r", XMLWriterPL::emptyAttributeList,
                                           StringPL("x\"?><y a=\"&"));
                    }),
            "<?xml version=\"1.0\" encoding=\"x&quot;?&gt;&lt;y a=&quot;&amp;\"?><r>");
}

// A break comes before text or CDATA only after an end tag; the final end tag follows CDATA on the
// same line.
TEST(XMLWriterPLTest, TextAndCDataAfterAnEndTagStartAtColumnZero) {
  EXPECT_EQ(Written(0,
                    [](XMLWriterPL& writer) {
                      writer.BeginElement("r", XMLWriterPL::emptyAttributeList);
                      writer.BeginElement("a", XMLWriterPL::emptyAttributeList);
                      writer.EndElement();
                      writer.WriteUTF8String("u");
                      writer.BeginElement("a", XMLWriterPL::emptyAttributeList);
                      writer.EndElement();
                      writer.WriteCDataString("c");
                      writer.EndElement();
                    }),
            "\n<r>\n\t<a></a>\nu\n\t<a></a>\n<![CDATA[c]]></r>");
}

TEST(XMLWriterPLTest, EscapesEveryByteByItsPlace) {
  for (unsigned value = 0; value < 256; ++value) {
    SCOPED_TRACE(value);
    const std::string byte = Byte(value);
    std::string named;
    if (value == '&') named = "&amp;";
    if (value == '<') named = "&lt;";
    if (value == '>') named = "&gt;";
    char reference[8];
    std::snprintf(reference, sizeof reference, "&#x%02x;", value);
    // The expected reference is two lowercase hex digits, e.g. 233 gives "&#xe9;".
    const std::string inText = !named.empty() ? named : value >= 128 ? reference : byte;
    const std::string inUTF8 = !named.empty() ? named : byte;
    // The quotation mark is escaped only in attribute values; the apostrophe is never escaped.
    const std::string inValue = value == '"' ? "&quot;" : !named.empty() ? named : byte;

    // Texts are scanned eight bytes at a time where they are long enough:
    // the byte goes into a short text and into every place of a word and
    // of the tail of a long one.
    const std::string plain = "abcdefghijklmnopqrs";
    // The text around the byte is 19 bytes, so with it 20: two eight-byte words (0-7, 8-15) and a
    // four-byte tail. Position 1 goes in a three-byte text checked byte by byte, 0 and 7 at the
    // edges of the first word, 8 and 15 at the edges of the second, and 18 in the tail.
    for (const size_t at : {size_t{1}, size_t{0}, size_t{7}, size_t{8}, size_t{15}, size_t{18}}) {
      const std::string around = at == 1 ? "ab" : plain;
      SCOPED_TRACE(at);
      const std::string before = around.substr(0, at);
      const std::string after = around.substr(at);
      const std::string text = before + byte + after;
      EXPECT_EQ(Written(2, [&](XMLWriterPL& w) { w.WriteCharacterData(ConstData(text), false); }),
                before + inText + after);
      EXPECT_EQ(Written(2, [&](XMLWriterPL& w) { w.WriteCharacterData(ConstData(text), true); }),
                before + inUTF8 + after);
      EXPECT_EQ(Written(2, [&](XMLWriterPL& w) { w.WriteAttributeValue(ConstData(text)); }),
                before + inValue + after);
    }
  }
}

TEST(XMLWriterPLTest, GathersShortPiecesAndPassesLongRunsWhole) {
  LineLog log;
  XMLWriterPL writer(log, XMLWriterPL::XMLFormatStyle{0});
  // The literal is split because a hex escape would otherwise take the "c" and "d" that follow as
  // digits.
  writer.WriteString(
      ConstData("ab\xe9"
                "cd&&\"e"));
  writer.WriteAttributeValue(ConstData("\"x\xe9"));
  // Style 0 makes no break for character data, so nothing has reached the receiver.
  EXPECT_TRUE(log.events.empty()) << "passed on before the line ended";
  writer.Flush();
  EXPECT_EQ(log.events, (Events{"+ab&#xe9;cd&amp;&amp;\"e&quot;x\xe9"}));

  // A run longer than the room for a line goes on as one piece, after what
  // was gathered before it; nothing is split or lost around it.
  log.events.clear();
  // 5000 bytes is more than the 512 of room for a line. The gathered "x&lt;" is flushed before the
  // run, the run goes alone, then "&lt;" is gathered and flushed ahead of the second run.
  const std::string run(5000, 'a');
  writer.WriteString(ConstData("x<"));
  writer.WriteString(ConstData(run + "<" + run));
  writer.Flush();
  EXPECT_EQ(log.events, (Events{"+x&lt;", "+" + run, "+&lt;", "+" + run}));
}

// Names go out as given and only values are escaped; an empty value still gets its quotes.
TEST(XMLWriterPLTest, WritesAttributesInListOrderEscapingOnlyValues) {
  EXPECT_EQ(Written(2,
                    [](XMLWriterPL& writer) {
                      writer.BeginElement(StringPL("e"),
                                          Attributes({{"b", "1\"2"}, {"a", "<&>'"}, {"c", ""}}));
                      writer.EndElement();
                    }),
            "<e b=\"1&quot;2\" a=\"&lt;&amp;&gt;'\" c=\"\"></e>");
}

// Each dash that follows a dash is dropped, so "a---b" gives "a-b". Text with a line feed gets
// breaks after "<!-- " and before " -->".
TEST(XMLWriterPLTest, CommentsNeverHoldTwoAdjacentDashes) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"a--b", "\n<!-- a-b -->"}, {"a---b", "\n<!-- a-b -->"}, {"--x-", "\n<!-- -x- -->"},
      {"-", "\n<!-- - -->"},      {"", "\n<!--  -->"},         {"a\nb", "\n<!-- \na\nb\n -->"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Written(0, [&](XMLWriterPL& writer) { writer.WriteComment(c.text); }), c.expected);
  }
  // The breaks around a text with a line feed are made in every style.
  EXPECT_EQ(Written(2, [](XMLWriterPL& writer) { writer.WriteComment("a\n--b"); }),
            "<!-- \na\n-b\n -->");
}

TEST(XMLWriterPLTest, ChecksNamesBeforeWritingAnything) {
  const struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"a", true},
      {"_a", true},
      {":a", true},
      {"Z9.-_:b", true},
      {"\xc0\xd6\xd8\xf6\xf8\xff", true},
      {"a\xb7", true},
      {"", false},
      {"1abc", false},
      {"-a", false},
      {".a", false},
      {"\xb7"
       "a",
       false},
      {"a b", false},
      {"a>", false},
      {"a\xd7", false},
      {"a\xf7", false},
      {"a\xbf", false},
      {"a/", false},
      {"?xml", false},
  };
  // The valid names test the bounds of the Latin-1 letter ranges and 183 after the first byte. The
  // invalid ones include 215 and 247, which are excluded, 191, and 183 as the first byte.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LineLog log;
    XMLWriterPL writer(log, XMLWriterPL::XMLFormatStyle{0});
    if (c.valid) {
      // The name is used for an attribute too, so both checks pass it.
      writer.BeginElement(c.name, Attributes({{c.name, "v"}}));
      EXPECT_FALSE(log.events.empty());
      continue;
    }
    try {
      writer.BeginElement(c.name, XMLWriterPL::emptyAttributeList);
      ADD_FAILURE() << "no InvalidXMLElementName";
    } catch (const InvalidXMLElementName& error) {
      EXPECT_EQ(
          std::string(error.what()),
          std::string("Unable to write XML element with invalid element name '") + c.name + "'");
    }
    try {
      // The bad name comes after a good one, so the check has to reach later attributes; the
      // message names the element.
      writer.BeginElement("ok", Attributes({{"fine", "1"}, {c.name, "2"}}));
      ADD_FAILURE() << "no InvalidXMLAttributeName";
    } catch (const InvalidXMLAttributeName& error) {
      EXPECT_EQ(std::string(error.what()),
                std::string("Unable to write XML element 'ok' with invalid attribute name '") +
                    c.name + "'");
    }
    // Neither refusal wrote anything, the name check coming before any output.
    EXPECT_TRUE(log.events.empty());
  }
}

TEST(XMLWriterPLTest, WritesAnyNameWhenValidationIsOff) {
  EXPECT_EQ(Written(2,
                    [](XMLWriterPL& writer) {
                      writer.BeginElement("1 a", Attributes({{"x y", "1"}}));
                      writer.EndElement();
                    }),
            "<1 a x y=\"1\"></1 a>");
  // An end tag repeats its start tag's name byte for byte, a 0 byte included.
  const std::string zero("z\0z", 3);
  // The end tag is taken from the stored bytes and their length, so a 0 byte does not shorten it.
  EXPECT_EQ(Written(2,
                    [&](XMLWriterPL& writer) {
                      writer.BeginElement(ConstData(zero), XMLWriterPL::emptyAttributeList);
                      writer.EndElement();
                    }),
            "<" + zero + "></" + zero + ">");
}

// The refused "1" never joins the open elements, so EndDocument closes only r. "t" follows <r> on
// the same line because the last thing written was a start tag.
TEST(XMLWriterPLTest, AFailedStartTagLeavesTheOpenElementsAsTheyWere) {
  EXPECT_EQ(Written(0,
                    [](XMLWriterPL& writer) {
                      writer.validateNames = true;
                      writer.BeginElement("r", XMLWriterPL::emptyAttributeList);
                      EXPECT_THROW(writer.BeginElement("1", XMLWriterPL::emptyAttributeList),
                                   InvalidXMLElementName);
                      writer.WriteString(ConstData("t"));
                      writer.EndDocument();
                    }),
            "\n<r>t</r>");
}

// An end tag too many is refused before anything of it is written, and the
// writer goes on with the document as if it had not been asked.
TEST(XMLWriterPLTest, AnEndTagWithNoElementOpenIsRefused) {
  const AttributeList& none = XMLWriterPL::emptyAttributeList;
  struct Case {
    const char* label;
    uint32_t style;
    std::function<void(XMLWriterPL&)> before;
    std::function<void(XMLWriterPL&)> after;
    std::string written;
  } cases[] = {
      {"fresh writer", 2, [](XMLWriterPL&) {},
       [&](XMLWriterPL& w) {
         w.BeginElement("a", none);
         w.EndElement();
       },
       "<a></a>"},
      {"after a closed element, one line", 2,
       [&](XMLWriterPL& w) {
         w.BeginElement("a", none);
         w.EndElement();
       },
       [](XMLWriterPL& w) { w.WriteString(ConstData("t")); }, "<a></a>t"},
      {"after a closed element, indented", 0,
       [&](XMLWriterPL& w) {
         w.BeginElement("r", none);
         w.BeginElement("a", none);
         w.EndElement();
         w.EndElement();
       },
       [&](XMLWriterPL& w) {
         w.BeginElement("b", none);
         w.EndDocument();
       },
       "\n<r>\n\t<a></a>\n</r>\n<b></b>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Written(c.style,
                      [&](XMLWriterPL& writer) {
                        c.before(writer);
                        // The refusal leaves the last output as it was. So after an end tag, text
                        // or a new start tag still gets its break: "\n</r>" and then "\n<b>" at
                        // depth 0 in the indented case.
                        EXPECT_THROW(writer.EndElement(), NoOpenXMLElement);
                        c.after(writer);
                      }),
              c.written);
  }
  // This message is fixed, unlike the name errors, whose messages are formatted with the names.
  EXPECT_STREQ(NoOpenXMLElement().what(), "Unable to write XML end tag with no element open");
}

}  // namespace
