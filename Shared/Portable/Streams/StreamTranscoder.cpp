#include "Streams/StreamTranscoder.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)

// Blocks of units go through SSE2 (always there on x86-64): one test finds an
// all-ASCII block, and a block of other units below the surrogates is
// encoded in its lanes, leaving only the placing of each unit's bytes to
// scalar code. Mixed text changes between one-, two- and three-byte forms
// every few units, so deciding unit by unit would mispredict often.
constexpr size_t kUnitsPerBlock = 8;
// A block writes four bytes per unit, the last of them possibly past its
// output; this room before it also keeps the area's room test true before
// every unit of the block, so the area is handed on where unit by unit
// encoding would hand it on.
constexpr size_t kUTF8BlockRoom = kUnitsPerBlock * 3 + kLongestUTF8Sequence;

// Encodes the eight units at p unless one of them is a surrogate; returns
// whether it did.
bool EncodeBlock(const char16_t* p, unsigned char*& out) {
  const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i zero = _mm_setzero_si128();
  const __m128i oneByte = _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(-0x80)), zero);
  if (_mm_movemask_epi8(oneByte) == 0xFFFF) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
    out += kUnitsPerBlock;
    return true;
  }
  const __m128i surrogate = _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(-0x800)),
                                            _mm_set1_epi16(-0x2800));  // 0xD800
  if (_mm_movemask_epi8(surrogate) != 0) return false;
  const __m128i twoBytes = _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(-0x800)), zero);
  const __m128i low6 = _mm_and_si128(units, _mm_set1_epi16(0x3F));
  const __m128i middle6 = _mm_and_si128(_mm_srli_epi16(units, 6), _mm_set1_epi16(0x3F));
  const __m128i follower = _mm_set1_epi16(0x80);
  // Bytes 0 and 1 of each form in the low 16 bits of a lane; byte 2 apart.
  const __m128i form3 = _mm_or_si128(
      _mm_or_si128(_mm_srli_epi16(units, 12), _mm_set1_epi16(0x80E0)), _mm_slli_epi16(middle6, 8));
  const __m128i form2 = _mm_or_si128(_mm_or_si128(_mm_srli_epi16(units, 6), _mm_set1_epi16(0x80C0)),
                                     _mm_slli_epi16(low6, 8));
  __m128i head = _mm_or_si128(_mm_and_si128(twoBytes, form2), _mm_andnot_si128(twoBytes, form3));
  head = _mm_or_si128(_mm_and_si128(oneByte, units), _mm_andnot_si128(oneByte, head));
  const __m128i tail = _mm_or_si128(low6, follower);
  alignas(16) uint32_t forms[kUnitsPerBlock];
  _mm_store_si128(reinterpret_cast<__m128i*>(forms), _mm_unpacklo_epi16(head, tail));
  _mm_store_si128(reinterpret_cast<__m128i*>(forms + 4), _mm_unpackhi_epi16(head, tail));
  // 3 less one for each test a unit passes (a passed test is -1).
  alignas(16) int16_t lengths[kUnitsPerBlock];
  _mm_store_si128(reinterpret_cast<__m128i*>(lengths),
                  _mm_add_epi16(_mm_set1_epi16(3), _mm_add_epi16(oneByte, twoBytes)));
  unsigned char* o = out;
  for (size_t i = 0; i < kUnitsPerBlock; ++i) {
    std::memcpy(o, &forms[i], sizeof forms[i]);
    o += lengths[i];
  }
  out = o;
  return true;
}

#endif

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

#if defined(__SSE2__)

constexpr size_t kBytesPerBlock = 16;
// A block reads two bytes past its sixteen, where its last sequence may end.
constexpr size_t kUTF8BlockReach = kBytesPerBlock + 2;

// Bytes of a vector below a signed bound, as a bit set.
unsigned Below(__m128i bytes, signed char bound) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(bytes, _mm_set1_epi8(bound))));
}

// The values of the lanes of one half of a block (eight 16-bit lanes of the
// bytes at a lane, one after and two after), each read as a sequence start.
__m128i LaneValues(__m128i b0, __m128i b1, __m128i b2, __m128i ascii, __m128i lead2) {
  const __m128i low6 = _mm_set1_epi16(0x3F);
  const __m128i t1 = _mm_and_si128(b1, low6);
  const __m128i t2 = _mm_and_si128(b2, low6);
  const __m128i value2 =
      _mm_or_si128(_mm_slli_epi16(_mm_and_si128(b0, _mm_set1_epi16(0x1F)), 6), t1);
  // The lead's marker bits fall off the top of the 16-bit lane.
  const __m128i value3 =
      _mm_or_si128(_mm_or_si128(_mm_slli_epi16(b0, 12), _mm_slli_epi16(t1, 6)), t2);
  const __m128i multi = _mm_or_si128(_mm_and_si128(lead2, value2), _mm_andnot_si128(lead2, value3));
  return _mm_or_si128(_mm_and_si128(ascii, b0), _mm_andnot_si128(ascii, multi));
}

// Decodes the sequences that start in the sixteen bytes at p, when all of
// them are whole sequences of one to three bytes, p[0] starts one and the
// last ends by p + 18; returns the bytes used, or 0 for anything else (a
// four-byte sequence, a malformed one), which is left to DecodeSequence.
// Every lane is decoded as if a sequence started there; the bit sets of the
// byte kinds check the sequences and pick the lanes that start one.
size_t DecodeBlock(const unsigned char* p, char32_t*& out) {
  const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i zero = _mm_setzero_si128();
  const unsigned nonASCII = static_cast<unsigned>(_mm_movemask_epi8(x0));
  if (nonASCII == 0) {
    const __m128i low = _mm_unpacklo_epi8(x0, zero);
    const __m128i high = _mm_unpackhi_epi8(x0, zero);
    __m128i* o = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(o, _mm_unpacklo_epi16(low, zero));
    _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(low, zero));
    _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(high, zero));
    _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(high, zero));
    out += kBytesPerBlock;
    return kBytesPerBlock;
  }
  // As signed bytes: followers 0x80-0xBF are below -64, two-byte leads
  // 0xC0-0xDF below -32, three-byte leads 0xE0-0xEF below -16.
  const unsigned followers = Below(x0, -64);
  const unsigned belowE0 = Below(x0, -32);
  const unsigned belowF0 = Below(x0, -16);
  const unsigned lead2 = belowE0 & ~followers;
  const unsigned lead3 = belowF0 & ~belowE0;
  const unsigned leads = lead2 | lead3;
  const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
  const __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2));
  const unsigned claimed = (leads << 1) | (lead3 << 2);  // bits 16 and 17: past the block
  if ((nonASCII & ~belowF0) != 0 || (leads & ~Below(x1, -64)) != 0 ||
      (lead3 & ~Below(x2, -64)) != 0 || (claimed & 0xFFFF) != followers) {
    return 0;
  }
  const __m128i asciiBytes = _mm_cmplt_epi8(_mm_set1_epi8(-1), x0);
  const __m128i lead2Bytes =
      _mm_and_si128(_mm_cmplt_epi8(x0, _mm_set1_epi8(-32)), _mm_cmplt_epi8(_mm_set1_epi8(-65), x0));
  alignas(16) uint16_t values[kBytesPerBlock];
  _mm_store_si128(reinterpret_cast<__m128i*>(values),
                  LaneValues(_mm_unpacklo_epi8(x0, zero), _mm_unpacklo_epi8(x1, zero),
                             _mm_unpacklo_epi8(x2, zero), _mm_unpacklo_epi8(asciiBytes, asciiBytes),
                             _mm_unpacklo_epi8(lead2Bytes, lead2Bytes)));
  _mm_store_si128(reinterpret_cast<__m128i*>(values + 8),
                  LaneValues(_mm_unpackhi_epi8(x0, zero), _mm_unpackhi_epi8(x1, zero),
                             _mm_unpackhi_epi8(x2, zero), _mm_unpackhi_epi8(asciiBytes, asciiBytes),
                             _mm_unpackhi_epi8(lead2Bytes, lead2Bytes)));
  char32_t* o = out;
  for (unsigned starts = ~followers & 0xFFFF; starts != 0; starts &= starts - 1) {
    *o++ = values[__builtin_ctz(starts)];
  }
  out = o;
  const unsigned beyond = claimed >> kBytesPerBlock;  // 0, 1 or 3
  return kBytesPerBlock + (beyond & 1) + (beyond >> 1);
}

#endif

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
#if defined(__SSE2__)
    if (static_cast<size_t>(end - p) >= kUnitsPerBlock &&
        static_cast<size_t>(areaEnd - out) >= kUTF8BlockRoom && EncodeBlock(p, out)) {
      p += kUnitsPerBlock;
      continue;
    }
#endif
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
#if defined(__SSE2__)
    // A block writes at most one unit per byte, so with this room the area
    // cannot fill inside it.
    if (static_cast<size_t>(end - p) >= kUTF8BlockReach &&
        static_cast<size_t>(areaEnd - out) >= kBytesPerBlock) {
      const size_t used = DecodeBlock(p, out);
      if (used != 0) {
        p += used;
        continue;
      }
    }
#endif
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
