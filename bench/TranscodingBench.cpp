// Throughput of the streaming transcoders, UTF-16 to UTF-8 and UTF-8 to
// UTF-32, beside the C library's iconv on the same text: 64 MiB of UTF-8 made
// of ASCII, Latin-1 and CJK words, and the UTF-16 form of that text.
//
// Both sides write their whole output into a buffer allocated in advance, and
// bytes_per_second counts source bytes; scripts/bench sets each beside its
// peer.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "Streams/StreamTranscoder.h"

namespace {

constexpr size_t kTextBytes = size_t{64} << 20;

struct Corpus {
  std::vector<unsigned char> utf8;
  std::vector<char16_t> utf16;
  size_t codePoints = 0;
};

void Append(Corpus& corpus, char32_t c) {
  ++corpus.codePoints;
  if (c < 0x80) {
    corpus.utf8.push_back(static_cast<unsigned char>(c));
  } else if (c < 0x800) {
    corpus.utf8.push_back(static_cast<unsigned char>(0xC0 | (c >> 6)));
    corpus.utf8.push_back(static_cast<unsigned char>(0x80 | (c & 0x3F)));
  } else {
    corpus.utf8.push_back(static_cast<unsigned char>(0xE0 | (c >> 12)));
    corpus.utf8.push_back(static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)));
    corpus.utf8.push_back(static_cast<unsigned char>(0x80 | (c & 0x3F)));
  }
  corpus.utf16.push_back(static_cast<char16_t>(c));  // all in the BMP
}

// Words of 2 to 9 characters: about half ASCII, a quarter Latin-1 (ASCII
// letters with accented ones among them), a quarter CJK; single spaces.
const Corpus& TheCorpus() {
  static const Corpus corpus = [] {
    Corpus c;
    c.utf8.reserve(kTextBytes + 32);
    c.utf16.reserve(kTextBytes);
    std::mt19937 random(20240601);
    const char32_t latin1[] = {0xE0, 0xE9, 0xE8, 0xEA, 0xF6, 0xFC, 0xDF, 0xE7, 0xF1, 0xC5};
    while (c.utf8.size() < kTextBytes) {
      const unsigned kind = random() % 4;
      const unsigned length = 2 + random() % 8;
      for (unsigned i = 0; i < length; ++i) {
        char32_t ch = U'a' + random() % 26;
        if (kind == 2 && random() % 3 == 0) ch = latin1[random() % 10];
        if (kind == 3) ch = 0x4E00 + random() % 0x5000;
        Append(c, ch);
      }
      Append(c, U' ');
    }
    // Exactly 64 MiB of UTF-8; drop any character cut at the end.
    while (c.utf8.size() > kTextBytes) {
      c.utf16.pop_back();
      --c.codePoints;
      while ((c.utf8.back() & 0xC0) == 0x80) c.utf8.pop_back();
      c.utf8.pop_back();
    }
    while (c.utf8.size() < kTextBytes) Append(c, U' ');
    return c;
  }();
  return corpus;
}

// Collects the transcoder's runs into a buffer sized in advance, as iconv does.
template <class Tag>
class BufferSink : public UTextReceiver<Tag> {
 public:
  using Unit = typename Tag::Unit;
  explicit BufferSink(size_t capacity) : buffer_(capacity) {}
  void Start(Tag) override { end_ = buffer_.data(); }
  void Receive(ConstArrayOf<Unit> run) override {
    std::memcpy(end_, run.Start(), run.Length() * sizeof(Unit));
    end_ += run.Length();
  }
  size_t Size() const { return static_cast<size_t>(end_ - buffer_.data()); }

 private:
  std::vector<Unit> buffer_;
  Unit* end_ = nullptr;
};

template <class To, class From>
void Ours(benchmark::State& state, const std::vector<typename From::Unit>& source,
          size_t outputUnits) {
  BufferSink<To> sink(outputUnits);
  StreamTranscoder<To, From> transcoder(sink);
  for (auto _ : state) {
    transcoder.Start(From());
    transcoder.Receive({source.data(), source.data() + source.size()});
    transcoder.ReceiveEnd();
    benchmark::DoNotOptimize(sink.Size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(source.size() * sizeof(source[0])));
}

void Iconv(benchmark::State& state, const char* to, const char* from, const void* source,
           size_t sourceBytes, size_t outputBytes) {
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    state.SkipWithError("iconv_open failed");
    return;
  }
  std::vector<char> output(outputBytes);
  for (auto _ : state) {
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(static_cast<const char*>(source));
    size_t inLeft = sourceBytes;
    char* out = output.data();
    size_t outLeft = output.size();
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
      state.SkipWithError("iconv failed");
      break;
    }
    benchmark::DoNotOptimize(out);
  }
  iconv_close(converter);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(sourceBytes));
}

void BM_UTF16ToUTF8_Ours(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  Ours<UTF8, UTF16>(state, c.utf16, c.utf8.size());
}
void BM_UTF16ToUTF8_Iconv(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  Iconv(state, "UTF-8", "UTF-16LE", c.utf16.data(), c.utf16.size() * sizeof(char16_t),
        c.utf8.size());
}
void BM_UTF8ToUTF32_Ours(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  Ours<UTF32, UTF8>(state, c.utf8, c.codePoints);
}
void BM_UTF8ToUTF32_Iconv(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  Iconv(state, "UTF-32LE", "UTF-8", c.utf8.data(), c.utf8.size(), c.codePoints * sizeof(char32_t));
}

// Each side runs for two seconds at least: one pass over the text is long.
void Register(const char* name, void (*function)(benchmark::State&)) {
  benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->MinTime(2.0);
}

const bool registered = [] {
  Register("UTF16ToUTF8/ours", BM_UTF16ToUTF8_Ours);
  Register("UTF16ToUTF8/peer_iconv", BM_UTF16ToUTF8_Iconv);
  Register("UTF8ToUTF32/ours", BM_UTF8ToUTF32_Ours);
  Register("UTF8ToUTF32/peer_iconv", BM_UTF8ToUTF32_Iconv);
  return true;
}();

}  // namespace
