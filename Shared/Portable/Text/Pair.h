// Two values held together by value; attribute lists pair a name with its value.
#ifndef KVE_TEXT_PAIR_H
#define KVE_TEXT_PAIR_H

template <typename A, typename B>
struct Pair {
  Pair() = default;
  Pair(const A& firstValue, const B& secondValue) : first(firstValue), second(secondValue) {}

  A first{};
  B second{};
};

template <typename A, typename B>
bool operator==(const Pair<A, B>& a, const Pair<A, B>& b) {
  return a.first == b.first && a.second == b.second;
}

template <typename A, typename B>
bool operator!=(const Pair<A, B>& a, const Pair<A, B>& b) {
  return !(a == b);
}

#endif
