// A table-driven shift-reduce parser framework.
//
// A grammar is a set of tries of productions, one trie per first symbol. The
// parser keeps a stack with one state list per shifted symbol: the
// alternatives that may follow that symbol in the production it belongs to.
// A production is reduced as soon as its last symbol is shifted; where one may
// end or go on, the next symbol decides, and at the end of the input the first
// final alternative is taken. A symbol that continues no production in
// progress starts a new, nested one when some production begins with it.
//
// Language supplies the symbols:
//   using PartOfSpeech = <an enumeration>;
//   static constexpr PartOfSpeech kGoal;        the start and end symbol
//   static constexpr unsigned kFirstSymbols;    symbols below this may begin
//                                               a production
// Semantics is the class whose member operations the productions run.
#ifndef KVE_TIME_PARSER_H
#define KVE_TIME_PARSER_H

#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>

#include "Text/ConstData.h"
#include "Text/DebuggableException.h"
#include "Text/Stacks.h"

// The text is not a sentence of the grammar.
class ParsingFailure : public DebuggableException {};

template <typename Language, typename Semantics>
struct Production {
  using PartOfSpeech = typename Language::PartOfSpeech;
  using Action = void (Semantics::*)();

  Action action;    // or null
  uint16_t length;  // symbols on the right side
  PartOfSpeech result;

  void ActOn(Semantics& semantics) const {
    if (action != nullptr) (semantics.*action)();
  }
};

// A trie node. The alternatives of one list are chained through alternative;
// next leads to the list after this node's symbol. A node without next is
// final: reaching it completes its production.
template <typename Language, typename Semantics>
struct GrammaticState {
  using PartOfSpeech = typename Language::PartOfSpeech;

  PartOfSpeech symbol;
  GrammaticState* next;
  GrammaticState* alternative;
  const Production<Language, Semantics>* production;  // final nodes only

  bool IsFinal() const { return next == nullptr; }
  bool Carries(PartOfSpeech s) const { return !IsFinal() && symbol == s; }
};

// Built once, then only read: one grammar may serve any number of parsers on
// any number of threads. Owns its nodes; the productions must outlive it.
template <typename Language, typename Semantics>
class Grammar {
 public:
  using PartOfSpeech = typename Language::PartOfSpeech;
  using State = GrammaticState<Language, Semantics>;
  using ProductionType = Production<Language, Semantics>;

  Grammar() { tries_.fill(nullptr); }
  // Runs build(*this): a grammar can be neither copied nor moved, so a
  // shared one is built in place.
  template <typename Build>
  explicit Grammar(Build build) : Grammar() {
    build(*this);
  }
  Grammar(const Grammar&) = delete;
  Grammar& operator=(const Grammar&) = delete;

  // A chain for the symbols after the first, ending in the final node.
  State* Chain(const PartOfSpeech* first, const PartOfSpeech* end,
               const ProductionType& production) {
    State* chain = NewState(PartOfSpeech{}, nullptr, &production);
    while (end != first) chain = NewState(*--end, chain, nullptr);
    return chain;
  }
  State* Chain(std::initializer_list<PartOfSpeech> rest, const ProductionType& production) {
    return Chain(rest.begin(), rest.end(), production);
  }

  // Merges a chain into the trie of first: follows the nodes it shares with
  // productions attached earlier and hangs the rest on as the last
  // alternative where the paths part.
  void AttachProduction(PartOfSpeech first, State* chain) {
    State** list = &tries_.at(static_cast<unsigned>(first));
    while (!chain->IsFinal()) {
      State* shared = Find(*list, chain->symbol);
      if (shared == nullptr) break;
      list = &shared->next;
      chain = chain->next;
    }
    while (*list != nullptr) list = &(*list)->alternative;
    *list = chain;
  }

  // The productions that begin with s, or null.
  const State* Trie(PartOfSpeech s) const {
    const unsigned index = static_cast<unsigned>(s);
    return index < tries_.size() ? tries_[index] : nullptr;
  }

 private:
  static State* Find(State* list, PartOfSpeech s) {
    for (; list != nullptr; list = list->alternative) {
      if (list->Carries(s)) return list;
    }
    return nullptr;
  }
  State* NewState(PartOfSpeech s, State* next, const ProductionType* production) {
    nodes_.push_back(State{s, next, nullptr, production});
    return &nodes_.back();
  }

  std::array<State*, Language::kFirstSymbols> tries_;
  std::deque<State> nodes_;  // stable addresses
};

template <typename Language, typename Semantics>
class Parser {
 public:
  using PartOfSpeech = typename Language::PartOfSpeech;
  using GrammarType = Grammar<Language, Semantics>;
  using State = GrammaticState<Language, Semantics>;

  Parser(const GrammarType& grammar, Semantics& semantics)
      : grammar_(&grammar),
        semantics_(&semantics),
        stack_(Data(reinterpret_cast<unsigned char*>(inline_), sizeof inline_),
               sizeof(const State*)) {}
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  // Ready for a new text; the semantics are not touched.
  void Reset() {
    stack_.PopAll();
    pending_ = nullptr;
    accepted_ = false;
    flushed_ = false;
  }

  // The first half of taking a symbol: completes what it ends, then finds
  // where it leads. The caller then feeds the symbol's value to the
  // semantics and calls Shift.
  void Append(PartOfSpeech symbol) {
    for (;;) {
      Expect(symbol);
      if (stack_.Count() == 0 || !Top()->IsFinal()) break;
      Reduce();
    }
    if (accepted_) throw ParsingFailure();
    pending_ = Towards(symbol);
  }

  void Shift() {
    Push(pending_);
    pending_ = nullptr;
    while (!accepted_ && Top()->IsFinal()) Reduce();
  }

  // The end of the input.
  void Flush() {
    flushed_ = true;
    while (!accepted_) {
      Expect(Language::kGoal);
      if (stack_.Count() == 0 || !Top()->IsFinal()) throw ParsingFailure();
      Reduce();
    }
  }

  bool Accepted() const { return accepted_; }
  bool Flushed() const { return flushed_; }
  unsigned Depth() const { return stack_.Count(); }

 private:
  // Makes the first alternative that is final or carries symbol the top.
  void Expect(PartOfSpeech symbol) {
    if (stack_.Count() == 0) return;
    for (const State* s = Top(); s != nullptr; s = s->alternative) {
      if (s->IsFinal() || s->Carries(symbol)) {
        SetTop(s);
        return;
      }
    }
  }

  // The state list after symbol: within the top's production, or else the
  // start of a new one.
  const State* Towards(PartOfSpeech symbol) const {
    const State* list = nullptr;
    if (stack_.Count() != 0 && Top()->Carries(symbol)) {
      list = Top()->next;
    } else {
      list = grammar_->Trie(symbol);
    }
    if (list == nullptr) throw ParsingFailure();
    return list;
  }

  void Reduce() {
    const auto& production = *Top()->production;
    stack_.Pop(production.length);
    production.ActOn(*semantics_);
    if (production.result == Language::kGoal) {
      if (stack_.Count() != 0) throw ParsingFailure();
      accepted_ = true;
      return;
    }
    Expect(production.result);
    Push(Towards(production.result));
  }

  const State* Top() const { return *static_cast<const State* const*>(stack_.Top()); }
  void SetTop(const State* s) { *static_cast<const State**>(stack_.Top()) = s; }
  void Push(const State* s) { *static_cast<const State**>(stack_.Allocate()) = s; }

  static constexpr unsigned kInlineStates = 100;

  const GrammarType* grammar_;
  Semantics* semantics_;
  const State* pending_ = nullptr;
  bool accepted_ = false;
  bool flushed_ = false;
  const State* inline_[kInlineStates];
  StackBase stack_;  // after inline_, which it starts in
};

#endif
