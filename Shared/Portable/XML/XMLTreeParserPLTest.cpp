/*
 * Checks the tree the parser builds, through a Dump string that lists children as readers do, from
 * whole and chunked input. It also covers unbalanced tags, reuse of elements across documents and
 * after Reset, deep copies, growing texts, freeing a deep tree and reading back the writer's
 * output. Parse feeds one document and reports the root's dump and how many elements stay open. A
 * long-lived parser keeps its tree between calls, so later documents refill it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Streams/LineFlattener.h"
#include "XML/XMLTreeParserPL.h"
#include "XML/XMLWriterPL.h"
#include "testing/StreamLogs.h"

namespace {

// name[attributes]{text}(children), children listed as readers list them.
std::string Dump(const XMLElementPL& element) {
  std::string dump = element.name;
  if (!element.attributes.empty()) {
    dump += "[";
    for (const XMLElementPL::Attribute& attribute : element.attributes) {
      dump += attribute.first + "=" + attribute.second + ";";
    }
    dump += "]";
  }
  dump += "{" + element.text + "}";
  // GetElementList trims children left unreused, so the dump shows only what the last document
  // filled.
  const XMLElementPL::Children& children = element.GetElementList();
  if (!children.empty()) {
    dump += "(";
    for (const XMLElementPL& child : children) dump += Dump(child);
    dump += ")";
  }
  return dump;
}

struct Parsed {
  std::string tree;  // "-" without a root
  size_t open;
};

// Uses the given parser as it is, so a second call refills the root the first call made.
Parsed Parse(XMLTreeParserPL& parser, const std::string& document) {
  parser.Parse(document);
  return {parser.rootElement ? Dump(*parser.rootElement) : "-", parser.openElements.size()};
}

Parsed Parse(const std::string& document) {
  XMLTreeParserPL parser;
  return Parse(parser, document);
}

TEST(XMLTreeParserPLTest, BuildsTheTreeTheReadersCheck) {
  const struct {
    const char* document;
    const char* tree;
    size_t open;
  } cases[] = {
      {"<r><a>1</a><b>2</b></r>", "r{}(a{1}b{2})", 0},
      {"<?xml version=\"1.0\"?>\r\n<r v=\"1\">\r\n\t<a>1</a>\r\n</r>\r\n",
       "r[v=1;]{\r\n\t\r\n}(a{1})", 0},
      {"before<r>in</r>after", "r{in}", 0},
      {"<r>a&amp;<![CDATA[b]]>&#x63;</r>", "r{a&bc}", 0},
      // An empty-element tag gives an empty child and leaves its parent open.
      {"<r>a<c/>b</r>", "r{ab}(c{})", 0},
      {"<r><c x='1' /><d/></r>", "r{}(c[x=1;]{}d{})", 0},
      {"<r><a>", "r{}(a{})", 2},
      {"just text", "-", 0},
      {"", "-", 0},
      {"</x><r></r></r></y>", "r{}", 0},
      {"<r><a></b></c>", "r{}(a{})", 0},
  };
  // For "<r><a>" both start tags stay open, so open is 2; for "</x><r></r></r></y>" the stray end
  // tags are ignored and the root is r.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    const Parsed parsed = Parse(c.document);
    EXPECT_EQ(parsed.tree, c.tree);
    EXPECT_EQ(parsed.open, c.open);
  }
}

// Texts live in the tree's blocks: they grow in place while nothing else was
// stored behind them and move when something was. Whatever the cuts, a text
// is all of its pieces in order, also one that grows between thousands of
// children or beyond a block.
TEST(XMLTreeParserPLTest, KeepsEveryPieceOfGrowingTexts) {
  // A child follows each piece of root text, so the root's text must grow while children are
  // stored after it; each of the 2000 rounds adds "a&" to the expected text.
  std::string between = "<r>";
  std::string betweenText;
  for (int i = 0; i < 2000; ++i) {
    between += "a&amp;<c>x" + std::to_string(i) + "</c>";
    betweenText += "a&";
  }
  between += "</r>";
  const std::string longText(300000, 'y');
  // The child's text is two 300000-byte runs around a reference the expected value shows as a zero
  // byte, so it passes a block and holds that byte.
  const std::string beyondBlock = "<r><l>" + longText + "&#x0;" + longText + "</l>z</r>";

  // Chunks of 1, 7 and 4096 bytes cut tags, references and texts at many points, while 1 << 30
  // passes each document whole.
  for (const size_t chunk : {size_t{1}, size_t{7}, size_t{4096}, size_t{1} << 30}) {
    SCOPED_TRACE(chunk);
    XMLTreeParserPL parser;
    for (size_t at = 0; at < between.size(); at += chunk) parser.Parse(between.substr(at, chunk));
    ASSERT_NE(parser.rootElement, nullptr);
    EXPECT_EQ(parser.rootElement->text, betweenText);
    const XMLElementPL::Children children = parser.rootElement->GetElementList();
    ASSERT_EQ(children.size(), 2000u);
    EXPECT_EQ(children.back().text, "x1999");

    XMLTreeParserPL beyond;
    for (size_t at = 0; at < beyondBlock.size(); at += chunk) {
      beyond.Parse(beyondBlock.substr(at, chunk));
    }
    ASSERT_NE(beyond.rootElement, nullptr);
    EXPECT_EQ(beyond.rootElement->text, "z");
    EXPECT_EQ(beyond.rootElement->GetElementList().front().text,
              longText + std::string(1, '\0') + longText);
  }
}

TEST(XMLTreeParserPLTest, LooksAttributesUpIgnoringCase) {
  XMLTreeParserPL parser;
  parser.Parse(std::string("<r Version=\"1.0\" version=\"2\" Ötz=\"3\"/>"));
  const XMLElementPL& root = *parser.rootElement;
  // VERSION matches Version before version, so the value is 1.0, not 2.
  EXPECT_TRUE(root.HasAttribute("VERSION"));
  EXPECT_EQ(root.GetAttribute("VERSION"), "1.0");
  EXPECT_EQ(root.GetAttribute("Ötz"), "3");
  EXPECT_FALSE(root.HasAttribute("ötz"));  // only ASCII letters have a case
  EXPECT_FALSE(root.HasAttribute("Versio"));
  EXPECT_EQ(root.GetAttribute("absent"), "");
}

TEST(XMLTreeParserPLTest, ASecondTopLevelElementRefillsTheRootReusingItsChildren) {
  XMLTreeParserPL parser;
  parser.Parse(std::string("<a x=\"1\">t<p><deep/></p><q/><s/></a>"));
  const XMLElementPL* const root = parser.rootElement.get();
  // Recorded to show that this child is reused, not freed, when the second document arrives.
  const XMLElementPL* const firstChild = &root->GetElementList().front();
  // z reuses p, and deep, q and s are trimmed.
  EXPECT_EQ(Parse(parser, "<b><z/></b>").tree, "b{}(z{})");
  EXPECT_EQ(parser.rootElement.get(), root);
  EXPECT_EQ(&root->GetElementList().front(), firstChild);
}

TEST(XMLTreeParserPLTest, ALongLivedParserReadsDocumentAfterDocument) {
  XMLTreeParserPL parser;
  // The trailing <r> refills the root and stays open, which leaves one element open until Reset.
  EXPECT_EQ(Parse(parser, "<r><a>1</a><b>2<c/></b><d/></r><r>").open, 1u);
  parser.Reset();
  EXPECT_EQ(parser.openElements.size(), 0u);
  const Parsed second = Parse(parser, "<?xml version=\"1.0\"?><r><e>3</e><b/></r>");
  EXPECT_EQ(second.tree, "r{}(e{3}b{})");
  EXPECT_EQ(second.open, 0u);
}

// Children trimmed after a smaller document are made into the next larger
// one's, so that documents of changing shapes need no more elements than the
// largest.
TEST(XMLTreeParserPLTest, TrimmedChildrenAreUsedAgain) {
  const auto children = [](const XMLTreeParserPL& parser) {
    std::set<const XMLElementPL*> addresses;
    for (const XMLElementPL& child : parser.rootElement->GetElementList()) {
      addresses.insert(&child);
      for (const XMLElementPL& grandchild : child.GetElementList()) addresses.insert(&grandchild);
    }
    return addresses;
  };
  XMLTreeParserPL parser;
  EXPECT_EQ(Parse(parser, "<r><a><a1/></a><b/><c>t</c></r>").tree, "r{}(a{}(a1{})b{}c{t})");
  // The second document reuses a and trims a1, b and c; the third needs four elements again and is
  // given the trimmed ones, so no new address appears.
  const std::set<const XMLElementPL*> first = children(parser);
  EXPECT_EQ(Parse(parser, "<r><x/></r>").tree, "r{}(x{})");
  EXPECT_EQ(Parse(parser, "<r><p>1</p><q><q1/></q><s/></r>").tree, "r{}(p{1}q{}(q1{})s{})");
  EXPECT_EQ(children(parser), first);
}

TEST(XMLElementPLTest, ResetKeepsOnlyTheChildrenAddedSince) {
  XMLElementPL element("e", std::vector<XMLElementPL::Attribute>{{"k", "v"}});
  XMLElementPL* const first = element.AddChildElement("a", {});
  first->AddChildElement("a1", {});
  first->AddChildElement("a2", {});
  element.AddChildElement("b", {});
  element.AddChildElement("c", {});
  element.text = "old";

  const XMLElementPL::Attribute attribute{"n", "1"};
  element.Reset("f", {&attribute});
  // The first start tag after Reset reuses the first old child, a, which keeps a1 and a2 to reuse;
  // x1 then reuses a1, while a2, b and c are trimmed.
  XMLElementPL* const reused = element.AddChildElement("x", {});
  EXPECT_EQ(reused, first);
  reused->AddChildElement("x1", {});
  EXPECT_EQ(Dump(element), "f[n=1;]{}(x{}(x1{}))");

  // A second Reset with no child added leaves nothing to list.
  element.Reset("g", {});
  EXPECT_EQ(Dump(element), "g{}");
}

TEST(XMLElementPLTest, ACopiedChildAfterResetIsKeptInDocumentOrder) {
  XMLElementPL element("e", XMLElementPL::AttributePointers{});
  element.AddChildElement("a", {});
  element.AddChildElement("b", {});
  element.AddChildElement("c", {});
  element.Reset("e", {});
  element.AddChildElement("x", {});
  // The copy goes before b, the next child left to reuse, so y then reuses b and the order is x,
  // copy, y.
  element.AddChildElement(XMLElementPL("copy", XMLElementPL::AttributePointers{}));
  element.AddChildElement("y", {});
  EXPECT_EQ(Dump(element), "e{}(x{}copy{}y{})");
}

TEST(XMLElementPLTest, CopiesAreDeepAndListWhatTheOriginalLists) {
  XMLElementPL original("o", XMLElementPL::AttributePointers{});
  original.AddChildElement("a", {})->AddChildElement("a1", {});
  original.AddChildElement("b", {});
  // x will reuse a and x1 will reuse a1, while b is trimmed, so no copy lists it.
  original.Reset("o", {});
  original.AddChildElement("x", {})->AddChildElement("x1", {});
  original.text = "t";

  XMLElementPL copy(original);
  // A copy has its own Tree, so its children lie elsewhere and changing it leaves the original
  // unchanged.
  EXPECT_NE(&copy.GetElementList().front(), &original.GetElementList().front());
  copy.AddChildElement("added", {});
  copy.text = "changed";
  EXPECT_EQ(Dump(copy), "o{changed}(x{}(x1{})added{})");
  EXPECT_EQ(Dump(original), "o{t}(x{}(x1{}))");

  XMLElementPL assigned("z", XMLElementPL::AttributePointers{});
  assigned = copy;
  EXPECT_EQ(Dump(assigned), Dump(copy));
}

TEST(XMLElementPLTest, TextsAreReplacedAndAppendedToInPlace) {
  XMLElementPL element("e", XMLElementPL::AttributePointers{});
  element.text = "abc";
  // The piece is the text's own bytes, which growing may move; the result must still hold both
  // copies.
  element.text += element.text;  // a text may be appended to itself
  EXPECT_EQ(element.text, "abcabc");
  // The child's text is stored after the root's, so the root's next append cannot grow in place.
  element.AddChildElement("c", {})->text += "x";
  element.text += "d";
  EXPECT_EQ(element.text, "abcabcd");
  element.text = std::string(5000, 'z');
  EXPECT_EQ(element.text.size(), 5000u);
  element.text = "q";
  EXPECT_EQ(element.text, "q");
  EXPECT_EQ(Dump(element), "e{q}(c{x})");
}

// Input decides the depth of the tree; freeing it must not recurse that deep.
TEST(XMLTreeParserPLTest, FreesADeepTreeWithoutDeepRecursion) {
  constexpr int kDepth = 300000;
  std::string document;
  for (int i = 0; i < kDepth; ++i) document += "<a>";
  auto parser = std::make_unique<XMLTreeParserPL>();
  parser->Parse(document);
  EXPECT_EQ(parser->openElements.size(), static_cast<size_t>(kDepth));
  parser.reset();
}

TEST(XMLTreeParserPLTest, ReadsBackWhatTheWriterWrote) {
  // The address holds &, < and > and two bytes above 127, all of which the writer escapes.
  const std::string url = "https://h/p?a=1&b=<2>\xc3\xa9";
  DataLog file;
  LineFlattener flattener;
  XMLWriterPL writer(flattener(LineFlattener::crlf, file), XMLWriterPL::XMLFormatStyle{0});
  XMLWriterPL::AttributeList attributes;
  attributes.Append(Pair<StringPL, StringPL>("Version", "\"1\" & <2>"));
  writer.BeginDocument("KVETallicorRequest", attributes, NullOr<StringPL>());
  writer.BeginElement("RequestURL", XMLWriterPL::emptyAttributeList);
  writer.WriteString(ConstData(url));
  writer.EndElement();
  writer.WriteComment("x--y");
  writer.BeginElement("RequestDOC", XMLWriterPL::emptyAttributeList);
  writer.WriteCDataString("]]x");
  writer.EndDocument();
  // Each byte above 127 is written as a character reference, which the parser turns back into the
  // same byte.
  EXPECT_NE(file.Bytes().find("a=1&amp;b=&lt;2&gt;&#xc3;&#xa9;<"), std::string::npos);

  // The root's text is only the line breaks and tabs written between its children; the comment
  // adds none, and the CDATA content comes back unchanged.
  EXPECT_EQ(Parse(file.Bytes()).tree,
            "KVETallicorRequest[Version=\"1\" & <2>;]{\r\n\t\r\n\r\n\t\r\n}(RequestURL{" + url +
                "}RequestDOC{]]x})");
}

}  // namespace
