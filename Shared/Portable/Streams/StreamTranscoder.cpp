#include "Streams/StreamTranscoder.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// ---- UTF-16 to UTF-8 -------------------------------------------------------

constexpr size_t kUTF8AreaSize = 4096;
// The longest UTF-8 form of one decoding step (a surrogate pair).
constexpr size_t kLongestUTF8Sequence = 4;

bool IsSurrogate(char16_t u) { return (u & 0xF800) == 0xD800; }
bool IsHighSurrogate(char16_t u) { return (u & 0xFC00) == 0xD800; }
bool IsLowSurrogate(char16_t u) { return (u & 0xFC00) == 0xDC00; }

// u is not a surrogate. Every other value passes, U+0000 and U+FFFF included.
unsigned char* PutUnit(unsigned char* out, char16_t u) {
  if (u < 0x80) {
    *out++ = static_cast<unsigned char>(u);
  } else if (u < 0x800) {
    *out++ = static_cast<unsigned char>(0xC0 | (u >> 6));
    *out++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
  } else {
    *out++ = static_cast<unsigned char>(0xE0 | (u >> 12));
    *out++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
  }
  return out;
}

unsigned char* PutPair(unsigned char* out, char16_t high, char16_t low) {
  if (!IsHighSurrogate(high) || !IsLowSurrogate(low)) throw InvalidTextEncoding();
  const uint32_t c = 0x10000 + ((static_cast<uint32_t>(high & 0x3FF) << 10) | (low & 0x3FF));
  *out++ = static_cast<unsigned char>(0xF0 | (c >> 18));
  *out++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
  *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
  *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
  return out;
}

// Copies leading ASCII units, at most count of them; returns the first unit
// not copied. Four units are tested at a time: ASCII is what paths and most
// names are made of.
const char16_t* CopyASCII(const char16_t* p, size_t count, unsigned char*& out) {
  const char16_t* const stop = p + count;
  unsigned char* o = out;
  while (stop - p >= 4) {
    uint64_t four;
    std::memcpy(&four, p, sizeof four);
    if ((four & 0xFF80FF80FF80FF80u) != 0) break;
    o[0] = static_cast<unsigned char>(p[0]);
    o[1] = static_cast<unsigned char>(p[1]);
    o[2] = static_cast<unsigned char>(p[2]);
    o[3] = static_cast<unsigned char>(p[3]);
    o += 4;
    p += 4;
  }
  while (p != stop && *p < 0x80) *o++ = static_cast<unsigned char>(*p++);
  out = o;
  return p;
}

// ---- UTF-8 to UTF-32 -------------------------------------------------------

constexpr size_t kUTF32AreaSize = 1024;

bool IsFollower(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes the sequence at s, of which available (at least 1) bytes are at
// hand. Only bit patterns are checked: overlong forms, encoded surrogates and
// values up to 0x1FFFFF pass. Returns the bytes used, or 0 when the answer
// needs a byte beyond those at hand; throws when four bytes show no sequence.
size_t DecodeSequence(const unsigned char* s, size_t available, char32_t& value) {
  const unsigned char b0 = s[0];
  if (b0 < 0x80) {
    value = b0;
    return 1;
  }
  if (available < 2) return 0;
  const unsigned char b1 = s[1];
  if ((b0 & 0xE0) == 0xC0 && IsFollower(b1)) {
    value = (static_cast<char32_t>(b0 & 0x1F) << 6) | (b1 & 0x3F);
    return 2;
  }
  if (available < 3) return 0;
  const unsigned char b2 = s[2];
  if ((b0 & 0xF0) == 0xE0 && IsFollower(b1) && IsFollower(b2)) {
    value = (static_cast<char32_t>(b0 & 0x0F) << 12) | (static_cast<char32_t>(b1 & 0x3F) << 6) |
            (b2 & 0x3F);
    return 3;
  }
  if (available < 4) return 0;
  const unsigned char b3 = s[3];
  if ((b0 & 0xF8) == 0xF0 && IsFollower(b1) && IsFollower(b2) && IsFollower(b3)) {
    value = (static_cast<char32_t>(b0 & 0x07) << 18) | (static_cast<char32_t>(b1 & 0x3F) << 12) |
            (static_cast<char32_t>(b2 & 0x3F) << 6) | (b3 & 0x3F);
    return 4;
  }
  throw InvalidTextEncoding();
}

// As CopyASCII, eight bytes at a time.
const unsigned char* CopyASCII(const unsigned char* p, size_t count, char32_t*& out) {
  const unsigned char* const stop = p + count;
  char32_t* o = out;
  while (stop - p >= 8) {
    uint64_t eight;
    std::memcpy(&eight, p, sizeof eight);
    if ((eight & 0x8080808080808080u) != 0) break;
    for (int i = 0; i < 8; ++i) o[i] = p[i];
    o += 8;
    p += 8;
  }
  while (p != stop && *p < 0x80) *o++ = *p++;
  out = o;
  return p;
}

}  // namespace

template <class To, class From>
void GenericTranscoder<To, From>::Start(From /*tag*/) {
  pendingCount_ = 0;
  target_->Start(To());
}

template <class To, class From>
void GenericTranscoder<To, From>::ReceiveEnd() {
  if (pendingCount_ != 0) throw InvalidTextEncoding();
  target_->ReceiveEnd();
}

template <>
void GenericTranscoder<UTF8, UTF16>::Receive(ConstArrayOf<char16_t> run) {
  unsigned char area[kUTF8AreaSize];
  unsigned char* const areaEnd = area + kUTF8AreaSize;
  unsigned char* out = area;
  const char16_t* p = run.Start();
  const char16_t* const end = run.End();

  // A surrogate held back from the last call is the first half of a pair,
  // whatever it is; PutPair rejects it if it is not.
  if (pendingCount_ != 0 && p != end) {
    out = PutPair(out, pending_[0], *p++);
    pendingCount_ = 0;
  }
  while (p != end) {
    if (static_cast<size_t>(areaEnd - out) < kLongestUTF8Sequence) {
      target_->Receive({area, out});
      out = area;
    }
    const char16_t u = *p;
    if (u < 0x80) {
      // Each ASCII unit takes one byte, so this many of them keep the room
      // test above true before every one of them.
      const size_t room = static_cast<size_t>(areaEnd - out) - (kLongestUTF8Sequence - 1);
      p = CopyASCII(p, std::min(static_cast<size_t>(end - p), room), out);
    } else if (!IsSurrogate(u)) {
      out = PutUnit(out, u);
      ++p;
    } else if (p + 1 == end) {
      pending_[0] = u;
      pendingCount_ = 1;
      ++p;
    } else {
      out = PutPair(out, u, p[1]);
      p += 2;
    }
  }
  if (out != area) target_->Receive({area, out});
}

template <>
void GenericTranscoder<UTF32, UTF8>::Receive(ConstArrayOf<unsigned char> run) {
  char32_t area[kUTF32AreaSize];
  char32_t* const areaEnd = area + kUTF32AreaSize;
  char32_t* out = area;
  const unsigned char* p = run.Start();
  const unsigned char* const end = run.End();

  if (pendingCount_ != 0 && p != end) {
    // Complete the held-back sequence in a scratch copy of it and as much
    // of the run as a sequence can use.
    unsigned char sequence[4];
    std::memcpy(sequence, pending_, pendingCount_);
    const size_t taken = std::min(static_cast<size_t>(end - p), 4 - size_t{pendingCount_});
    std::memcpy(sequence + pendingCount_, p, taken);
    char32_t value;
    const size_t used = DecodeSequence(sequence, pendingCount_ + taken, value);
    if (used == 0) {
      // Still short: the whole run joins the pending bytes (at most 3 in all).
      std::memcpy(pending_ + pendingCount_, p, taken);
      pendingCount_ += static_cast<uint32_t>(taken);
      return;
    }
    // The pending bytes alone were too few, so the sequence reaches into the run.
    p += used - pendingCount_;
    pendingCount_ = 0;
    *out++ = value;
  }
  while (p != end) {
    if (out == areaEnd) {
      target_->Receive({area, out});
      out = area;
    }
    if (*p < 0x80) {
      p = CopyASCII(p, std::min(static_cast<size_t>(end - p), static_cast<size_t>(areaEnd - out)),
                    out);
      continue;
    }
    char32_t value;
    const size_t used = DecodeSequence(p, static_cast<size_t>(end - p), value);
    if (used == 0) {
      // DecodeSequence answers within four bytes, so at most three are left.
      pendingCount_ = static_cast<uint32_t>(end - p);
      std::memcpy(pending_, p, pendingCount_);
      break;
    }
    *out++ = value;
    p += used;
  }
  if (out != area) target_->Receive({area, out});
}

template class GenericTranscoder<UTF8, UTF16>;
template class GenericTranscoder<UTF32, UTF8>;
