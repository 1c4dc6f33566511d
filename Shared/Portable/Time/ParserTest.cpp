#include "Time/Parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A toy language: terminals a, b, c; nonterminals N and M.
struct Toy {
  enum PartOfSpeech { a, b, c, N, M, goal };
  static constexpr PartOfSpeech kGoal = goal;
  static constexpr unsigned kFirstSymbols = 5;
};

class Log {
 public:
  void Pair() { text += "P"; }
  void Nest() { text += "N"; }
  void Long() { text += "L"; }
  void Short() { text += "S"; }
  void Done() { text += "."; }
  std::string text;
};

using ToyGrammar = Grammar<Toy, Log>;
using ToyProduction = Production<Toy, Log>;

const ToyProduction pair{&Log::Pair, 2, Toy::N};       // N <- a b
const ToyProduction nest{&Log::Nest, 3, Toy::N};       // N <- a N b
const ToyProduction longM{&Log::Long, 2, Toy::M};      // M <- c c
const ToyProduction shortM{&Log::Short, 1, Toy::M};    // M <- c
const ToyProduction goalNM{&Log::Done, 2, Toy::goal};  // goal <- N M
const ToyProduction goalM{nullptr, 1, Toy::goal};      // goal <- M

// With longFirst false, M <- c is attached before M <- c c, whose second c
// can then never be reached.
void MakeGrammar(ToyGrammar& g, bool longFirst = true) {
  g.AttachProduction(Toy::a, g.Chain({Toy::b}, pair));
  g.AttachProduction(Toy::a, g.Chain({Toy::N, Toy::b}, nest));
  if (longFirst) g.AttachProduction(Toy::c, g.Chain({Toy::c}, longM));
  g.AttachProduction(Toy::c, g.Chain({}, shortM));
  if (!longFirst) g.AttachProduction(Toy::c, g.Chain({Toy::c}, longM));
  g.AttachProduction(Toy::N, g.Chain({Toy::M}, goalNM));
  g.AttachProduction(Toy::M, g.Chain({}, goalM));
}

// Parses the symbols named by the letters of text ('a', 'b', 'c');
// returns the actions run, or "fail" after them when it failed.
std::string Parse(const ToyGrammar& grammar, const std::string& text) {
  Log log;
  Parser<Toy, Log> parser(grammar, log);
  try {
    for (char ch : text) {
      parser.Append(static_cast<Toy::PartOfSpeech>(ch - 'a'));
      parser.Shift();
    }
    parser.Flush();
    EXPECT_TRUE(parser.Accepted());
    EXPECT_EQ(parser.Depth(), 0u);
  } catch (const ParsingFailure&) {
    return log.text + " fail";
  }
  return log.text;
}

TEST(ParserTest, ReducesEachProductionOnItsLastSymbolAndNestsWhereNeeded) {
  ToyGrammar grammar;
  MakeGrammar(grammar);
  struct Case {
    const char* text;
    const char* actions;
  } cases[] = {
      {"abc", "PS."},     // M <- c chosen at the end of the input
      {"abcc", "PL."},    // the second c decides for M <- c c
      {"aabbc", "PNS."},  // N <- a N b around a nested N <- a b
      {"aaabbbcc", "PNNL."},
      {"c", "S"},  // M alone reaches the goal through a production without action
      // Nothing begins with b; the input ends inside a production; a
      // token follows the goal; M reduced to the goal over a pending a.
      {"b", " fail"},
      {"abb", "P fail"},
      {"", " fail"},
      {"a", " fail"},
      {"ab", "P fail"},
      {"aab", "P fail"},
      {"abccc", "PL. fail"},
      {"acb", "S fail"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Parse(grammar, c.text), c.actions);
  }
}

TEST(ParserTest, AlternativesKeepTheOrderOfAttachment) {
  ToyGrammar grammar;
  MakeGrammar(grammar, false);
  EXPECT_EQ(Parse(grammar, "abc"), "PS.");
  EXPECT_EQ(Parse(grammar, "abcc"), "PS. fail");
  EXPECT_EQ(Parse(grammar, "cc"), "S fail");
}

TEST(ParserTest, AttachingSharesCommonPrefixes) {
  ToyGrammar grammar;
  MakeGrammar(grammar);
  // a: one node for b (pair) and one for N (nest), not two for a.
  const auto* afterA = grammar.Trie(Toy::a);
  ASSERT_NE(afterA, nullptr);
  EXPECT_EQ(afterA->symbol, Toy::b);
  ASSERT_NE(afterA->alternative, nullptr);
  EXPECT_EQ(afterA->alternative->symbol, Toy::N);
  EXPECT_EQ(afterA->alternative->alternative, nullptr);
  // c: the c node of c c, then the final node of M <- c.
  const auto* afterC = grammar.Trie(Toy::c);
  EXPECT_TRUE(afterC->Carries(Toy::c));
  EXPECT_TRUE(afterC->alternative->IsFinal());
  EXPECT_EQ(afterC->alternative->production, &shortM);
  EXPECT_EQ(grammar.Trie(Toy::b), nullptr);
  EXPECT_EQ(grammar.Trie(Toy::goal), nullptr);  // beyond the first symbols
}

TEST(ParserTest, NestsPastTheInlineStatesAndResets) {
  ToyGrammar grammar;
  MakeGrammar(grammar);
  const std::string deep = std::string(300, 'a') + std::string(300, 'b') + "c";
  EXPECT_EQ(Parse(grammar, deep), "P" + std::string(299, 'N') + "S.");

  Log log;
  Parser<Toy, Log> parser(grammar, log);
  for (int i = 0; i < 150; ++i) {
    parser.Append(Toy::a);
    parser.Shift();
  }
  EXPECT_EQ(parser.Depth(), 150u);
  parser.Reset();
  EXPECT_EQ(parser.Depth(), 0u);
  parser.Append(Toy::c);
  parser.Shift();
  parser.Flush();
  EXPECT_TRUE(parser.Accepted());
  EXPECT_TRUE(parser.Flushed());
  EXPECT_EQ(log.text, "S");
}

}  // namespace
