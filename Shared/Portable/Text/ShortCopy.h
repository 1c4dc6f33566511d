// CopyShort: copies n bytes, n at most kShortCopyLimit, with a few moves of
// fixed size instead of a call. Writers that gather many pieces of a few
// bytes each ("<", ">", a tab, a short name) copy most of them this way: for
// them a call to memcpy costs more than the copy. The two moves of a size
// overlap where n falls between sizes.
#ifndef KVE_TEXT_SHORT_COPY_H
#define KVE_TEXT_SHORT_COPY_H

#include <cstdint>
#include <cstring>

constexpr uint32_t kShortCopyLimit = 16;

namespace short_copy_detail {

// Where a caller's source is one of several literals (an entity's text, say),
// GCC follows the copy of a longer size into the shortest literal's bounds
// on a path that its length rules out, and warns.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
template <typename Word>
inline void CopyOverlapping(unsigned char* to, const unsigned char* from, uint32_t n) {
  Word head, tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace short_copy_detail

// n == 0 copies nothing and reads neither pointer.
inline void CopyShort(unsigned char* to, const unsigned char* from, uint32_t n) {
  using short_copy_detail::CopyOverlapping;
  if (n == 1) {
    *to = *from;
  } else if (n >= 8) {
    CopyOverlapping<uint64_t>(to, from, n);
  } else if (n >= 4) {
    CopyOverlapping<uint32_t>(to, from, n);
  } else if (n >= 2) {
    CopyOverlapping<uint16_t>(to, from, n);
  }
}

#endif
