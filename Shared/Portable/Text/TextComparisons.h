// The six relations between a string class and itself or NUL-terminated
// texts, all defined by the class's three-way Compare. A string class derives
// from TextComparisons<Itself>; the relations are found through its operands.
#ifndef KVE_TEXT_TEXT_COMPARISONS_H
#define KVE_TEXT_TEXT_COMPARISONS_H

template <typename S>
class TextComparisons {
  friend bool operator==(const S& a, const S& b) { return a.Compare(b) == 0; }
  friend bool operator!=(const S& a, const S& b) { return a.Compare(b) != 0; }
  friend bool operator<(const S& a, const S& b) { return a.Compare(b) < 0; }
  friend bool operator<=(const S& a, const S& b) { return a.Compare(b) <= 0; }
  friend bool operator>(const S& a, const S& b) { return a.Compare(b) > 0; }
  friend bool operator>=(const S& a, const S& b) { return a.Compare(b) >= 0; }
  friend bool operator==(const S& a, const char* b) { return a.Compare(b) == 0; }
  friend bool operator!=(const S& a, const char* b) { return a.Compare(b) != 0; }
  friend bool operator<(const S& a, const char* b) { return a.Compare(b) < 0; }
  friend bool operator<=(const S& a, const char* b) { return a.Compare(b) <= 0; }
  friend bool operator>(const S& a, const char* b) { return a.Compare(b) > 0; }
  friend bool operator>=(const S& a, const char* b) { return a.Compare(b) >= 0; }
  // b.Compare(a) has the opposite sign of "a compared with b".
  friend bool operator==(const char* a, const S& b) { return 0 == b.Compare(a); }
  friend bool operator!=(const char* a, const S& b) { return 0 != b.Compare(a); }
  friend bool operator<(const char* a, const S& b) { return 0 < b.Compare(a); }
  friend bool operator<=(const char* a, const S& b) { return 0 <= b.Compare(a); }
  friend bool operator>(const char* a, const S& b) { return 0 > b.Compare(a); }
  friend bool operator>=(const char* a, const S& b) { return 0 >= b.Compare(a); }
};

#endif
