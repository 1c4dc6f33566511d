// Reading one million internet-mail time texts ("Thu, 01 Jan 1970 00:00:00
// +0000", moments from 1970 to 2037 in six zones): TextToTime beside the C
// library's strptime and timegm on the same texts. The counter per_text is
// the time for one text, in seconds with an SI prefix (n for nanoseconds).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "Time/TimeParser.h"

namespace {

constexpr size_t kTexts = 1000000;

// All texts back to back, each followed by a NUL for strptime.
struct Texts {
  // Each text starts at starts[i] and runs lengths[i] bytes; the NUL after it is not in its
  // length, so TextToTime sees only the text.
  std::string bytes;
  std::vector<uint32_t> starts;
  std::vector<uint32_t> lengths;
};

const Texts& TheTexts() {
  static const Texts texts = [] {
    const int zones[] = {0, -18000, 3600, 19800, -28800, 32400};
    Texts made;
    // A fixed seed and a linear congruential step make the same million texts on every run, so
    // both sides read identical input.
    uint64_t state = 0x9E3779B97F4A7C15u;
    for (size_t i = 0; i < kTexts; ++i) {
      state = state * 6364136223846793005u + 1442695040888963407u;
      const int zone = zones[(state >> 33) % 6];
      // Zones are seconds east of UTC; adding one to the moment and formatting it with gmtime_r
      // gives the local wall clock the offset suffix then names.
      const time_t local = static_cast<time_t>((state >> 20) % 2145916800u) + zone;
      tm parts{};
      gmtime_r(&local, &parts);
      char text[64];
      const size_t length = strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S", &parts);
      const int magnitude = zone < 0 ? -zone : zone;
      // The suffix is the zone in hours and minutes: for 19800, magnitude / 3600 is 5 and
      // magnitude / 60 % 60 is 30, giving " +0530", so total is 6.
      const int total = std::snprintf(text + length, sizeof text - length, " %c%02d%02d",
                                      zone < 0 ? '-' : '+', magnitude / 3600, magnitude / 60 % 60);
      made.starts.push_back(static_cast<uint32_t>(made.bytes.size()));
      made.lengths.push_back(static_cast<uint32_t>(length + static_cast<size_t>(total)));
      made.bytes.append(text, length + static_cast<size_t>(total));
      made.bytes.push_back('\0');
    }
    return made;
  }();
  return texts;
}

void Report(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kTexts));
  // The iteration-invariant rate is kTexts times iterations over the time, and inverting it gives
  // the seconds for one text.
  state.counters["per_text"] = benchmark::Counter(
      static_cast<double>(kTexts),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TextToTime(benchmark::State& state) {
  const Texts& texts = TheTexts();
  for (auto _ : state) {
    int64_t sum = 0;
    for (size_t i = 0; i < kTexts; ++i) {
      const TimeObject t =
          TextToTime(ConstData(texts.bytes.data() + texts.starts[i], texts.lengths[i]));
      // Folding fields into sum and passing it to DoNotOptimize keeps the parse from being dropped
      // as unused work.
      sum += t.date.day + t.time.second + t.zone.SecondsEast();
    }
    benchmark::DoNotOptimize(sum);
  }
  Report(state);
}
BENCHMARK(BM_TextToTime)->Name("TimeText/ours")->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_StrptimeTimegm(benchmark::State& state) {
  const Texts& texts = TheTexts();
  for (auto _ : state) {
    int64_t sum = 0;
    for (size_t i = 0; i < kTexts; ++i) {
      tm parts{};
      if (strptime(texts.bytes.data() + texts.starts[i], "%a, %d %b %Y %H:%M:%S %z", &parts) ==
          nullptr) {
        state.SkipWithError("strptime refused a text");
        // Returning here skips Report, so a refused text leaves the row without its counters.
        return;
      }
      // timegm reads the fields as UTC; taking off the offset that %z stored gives the moment
      // itself.
      sum += static_cast<int64_t>(timegm(&parts)) - parts.tm_gmtoff;
    }
    benchmark::DoNotOptimize(sum);
  }
  Report(state);
}
BENCHMARK(BM_StrptimeTimegm)
    ->Name("TimeText/peer_strptime_timegm")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
