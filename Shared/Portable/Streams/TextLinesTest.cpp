/*
 * Checks ForEachLine's numbering from 1 over LF, CR LF and lone CR breaks, a last line without a
 * break, and the end of visits once the visitor returns false.
 */
#include "Streams/TextLines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// "number:line" for each line visited, the visits ending after stopAfter.
std::vector<std::string> Visited(const std::string& text, size_t stopAfter = SIZE_MAX) {
  std::vector<std::string> seen;
  ForEachLine(ConstData(text), [&](size_t number, const std::string& line) {
    seen.push_back(std::to_string(number) + ":" + line);
    return seen.size() < stopAfter;
  });
  return seen;
}

TEST(TextLinesTest, EveryKindOfBreakAndALastLineWithoutOne) {
  const struct {
    const char* what;
    std::string text;
    // A trailing break ends a line without opening another, so "a\nb\n" gives two lines.
    std::vector<std::string> lines;
  } cases[] = {
      {"empty", "", {}},
      {"one without a break", "a", {"1:a"}},
      {"LF", "a\nb\n", {"1:a", "2:b"}},
      {"CR LF", "a\r\nb", {"1:a", "2:b"}},
      {"lone CR", "a\rb", {"1:a", "2:b"}},
      {"empty lines count", "\n\r\n\nc", {"1:", "2:", "3:", "4:c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Visited(c.text), c.lines);
  }
}

TEST(TextLinesTest, VisitsEndWhenTheVisitorHasHadEnough) {
  EXPECT_EQ(Visited("a\nb\nc\n", 2), (std::vector<std::string>{"1:a", "2:b"}));
}

}  // namespace
