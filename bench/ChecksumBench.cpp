// Throughput of the stream checksum over 64 MiB, in one chunk and in the
// 4096-byte chunks that ReadReader hands on.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Streams/ChecksumReceiver.h"

namespace {

// 64 MiB; both chunk sizes divide it, so no Receive reads past the buffer.
constexpr uint32_t kSize = 64u << 20;

const std::vector<unsigned char>& Input() {
  // Built once, from a fixed-seed generator, so every run and every chunk size checksums the same
  // bytes; each byte is the top byte of the state after a step.
  static const std::vector<unsigned char> bytes = [] {
    std::vector<unsigned char> fill(kSize);
    uint64_t state = 0x9E3779B97F4A7C15u;
    for (unsigned char& byte : fill) {
      state = state * 6364136223846793005u + 1442695040888963407u;
      byte = static_cast<unsigned char>(state >> 56);
    }
    return fill;
  }();
  return bytes;
}

void BM_ChecksumReceiver(benchmark::State& state) {
  const std::vector<unsigned char>& input = Input();
  const uint32_t chunk = static_cast<uint32_t>(state.range(0));
  ChecksumReceiver checksum;
  for (auto _ : state) {
    // Restarts the checksum so each iteration covers the whole input afresh.
    checksum.Start();
    for (uint32_t at = 0; at < kSize; at += chunk) {
      checksum.Receive(ConstData(input.data() + at, chunk));
    }
    checksum.ReceiveEnd();
    benchmark::DoNotOptimize(checksum.Value());
  }
  // Each iteration feeds all kSize bytes, giving throughput per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSize);
}
BENCHMARK(BM_ChecksumReceiver)
    ->Name("Checksum/ours")
    ->Arg(kSize)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond);

}  // namespace
