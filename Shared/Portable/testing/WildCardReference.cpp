/*
 * Answers wildcard matches by plain backtracking, counting steps so that a search running past its
 * budget gives no answer.
 */
#include "testing/WildCardReference.h"

namespace {

class Search {
 public:
  explicit Search(uint32_t budget) : budget_(budget) {}

  bool Match(const char16_t* name, uint32_t n, const char* pattern) {
    for (;;) {
      if (Exhausted()) return false;
      // Bytes of 0x80 and above turn negative, so they never equal a name unit.
      const int c = static_cast<signed char>(*pattern++);
      // Once the name is used up, only trailing '*'s can still match.
      if (n == 0) {
        if (c == 0) return true;
        if (c != '*') return false;
        continue;
      }
      if (c != 0 && (c == '?' || c == *name)) {
        ++name;
        --n;
        continue;
      }
      if (c != '*') return false;
      // A '*' that ends the pattern matches whatever is left.
      if (*pattern == 0) return true;
      // Tries the rest of the pattern from each position, starting with the '*' matching nothing.
      for (; n != 0; ++name, --n) {
        if (Match(name, n, pattern)) return true;
      }
      return false;
    }
  }

  // Each pass of Match's loop costs one step. steps_ still grows on the check that fails, so
  // WithinBudget is false exactly when the budget ran out.
  bool Exhausted() { return steps_++ >= budget_; }
  bool WithinBudget() const { return steps_ <= budget_; }

 private:
  const uint32_t budget_;
  uint32_t steps_ = 0;
};

}  // namespace

std::optional<bool> BacktrackingWildCardMatch(const char16_t* name, uint32_t n, const char* pattern,
                                              uint32_t stepBudget) {
  Search search(stepBudget);
  const bool matches = search.Match(name, n, pattern);
  if (!search.WithinBudget()) return std::nullopt;
  return matches;
}
