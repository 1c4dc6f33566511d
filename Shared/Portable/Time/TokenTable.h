// A read-only table of named actions, searched by halving. The entries are
// sorted by name in the byte order of Compare(ConstCString, ConstData); the
// table is a view and owns neither the array nor the names.
#ifndef KVE_TIME_TOKEN_TABLE_H
#define KVE_TIME_TOKEN_TABLE_H

#include "Text/ConstData.h"

template <typename Action>
struct TokenTableEntry {
  ConstCString name;
  Action action;
};

template <typename Action>
class TokenTable {
 public:
  using Entry = TokenTableEntry<Action>;

  constexpr TokenTable(const Entry* first, const Entry* end) : first_(first), end_(end) {}

  // The entry whose name equals text exactly, or null.
  const Entry* LookFor(ConstData text) const {
    const Entry* low = first_;
    const Entry* high = end_;
    // The first bytes settle most steps without a call.
    const int first = text.Length() != 0 ? text[0] : 0;
    while (low < high) {
      const Entry* middle = low + (high - low) / 2;
      const int middleFirst = static_cast<unsigned char>(middle->name.Text()[0]);
      const int order = middleFirst != first ? middleFirst - first : Compare(middle->name, text);
      if (order == 0) return middle;
      if (order < 0) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    return nullptr;
  }

  const Entry* begin() const { return first_; }
  const Entry* end() const { return end_; }

 private:
  const Entry* first_;
  const Entry* end_;
};

#endif
