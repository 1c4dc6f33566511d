// The streaming transcoders on arbitrary input. The first byte chooses where
// the rest is cut into chunks; the rest is read as UTF-8 and, pairwise, as
// UTF-16. Whatever the cuts, a text must either fail in both feeds or give the
// same output in both; valid scalar values must survive UTF-16 -> UTF-8 ->
// UTF-32 unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Streams/StreamTranscoder.h"
#include "testing/FeedUnits.h"

namespace {

template <class Tag>
class Collector : public UTextReceiver<Tag> {
 public:
  void Receive(ConstArrayOf<typename Tag::Unit> run) override {
    units.insert(units.end(), run.Start(), run.End());
  }
  std::vector<typename Tag::Unit> units;
};

// Output of a good text; nothing (and false) for a bad one.
template <class To, class From>
bool Transcode(const std::vector<typename From::Unit>& input, const std::vector<size_t>& cuts,
               std::vector<typename To::Unit>& output) {
  Collector<To> collector;
  StreamTranscoder<To, From> transcoder(collector);
  try {
    FeedUnits(transcoder.Receiver(), input, cuts);
  } catch (const InvalidTextEncoding&) {
    return false;
  }
  output = collector.units;
  return true;
}

std::vector<size_t> Cuts(size_t length, unsigned pattern) {
  std::vector<size_t> cuts;
  for (size_t at = 1; at < length; ++at) {
    if (pattern % 7 == 0 || (pattern + at * 5) % (2 + pattern % 5) == 0) cuts.push_back(at);
  }
  return cuts;
}

template <class To, class From>
void ExpectCutsDoNotMatter(const std::vector<typename From::Unit>& input, unsigned pattern) {
  std::vector<typename To::Unit> whole;
  std::vector<typename To::Unit> cut;
  const bool good = Transcode<To, From>(input, {}, whole);
  if (Transcode<To, From>(input, Cuts(input.size(), pattern), cut) != good) std::abort();
  if (good && cut != whole) std::abort();
}

void ExpectRoundTrip(const std::vector<char32_t>& codePoints, unsigned pattern) {
  std::vector<char16_t> utf16;
  for (char32_t c : codePoints) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return;  // not a scalar value
    if (c < 0x10000) {
      utf16.push_back(static_cast<char16_t>(c));
    } else {
      utf16.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      utf16.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  std::vector<unsigned char> utf8;
  std::vector<char32_t> back;
  if (!Transcode<UTF8, UTF16>(utf16, Cuts(utf16.size(), pattern), utf8)) std::abort();
  if (!Transcode<UTF32, UTF8>(utf8, {}, back) || back != codePoints) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const unsigned pattern = data[0];
  const std::vector<unsigned char> utf8(data + 1, data + size);
  ExpectCutsDoNotMatter<UTF32, UTF8>(utf8, pattern);
  std::vector<char32_t> codePoints;
  if (Transcode<UTF32, UTF8>(utf8, {}, codePoints)) ExpectRoundTrip(codePoints, pattern);

  std::vector<char16_t> utf16(utf8.size() / 2);
  if (!utf16.empty()) std::memcpy(utf16.data(), utf8.data(), utf16.size() * sizeof(char16_t));
  ExpectCutsDoNotMatter<UTF8, UTF16>(utf16, pattern);
  return 0;
}
