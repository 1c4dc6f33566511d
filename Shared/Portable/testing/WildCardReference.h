// The wildcard rules of file names read literally, with a recursive search at
// every "*", as a reference for the table-driven matcher: the same answer
// wherever the search ends within its step budget.
#ifndef KVE_TESTING_WILD_CARD_REFERENCE_H
#define KVE_TESTING_WILD_CARD_REFERENCE_H

#include <cstdint>
#include <optional>

// Whether the n units of name match the zero-terminated pattern; none when
// the search took more than stepBudget steps.
std::optional<bool> BacktrackingWildCardMatch(const char16_t* name, uint32_t n, const char* pattern,
                                              uint32_t stepBudget);

#endif
