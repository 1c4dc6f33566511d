// The response path end to end: the tool's TallicorResponseIORead reads the
// response-shaped document of ResponseDocument.h from "response.xml" in the
// build's sandbox response directory, through the file layer, into the
// records that COMPLIANCE_IndexedValue serves. Beside it expat reads the same
// file in chunks of the same size, with handlers that only count. Both run on
// a cold heap, as the single read of a tool run does, and report their peak
// heap as a multiple of the document's size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ExpatPeer.h"
#include "HeapCounting.h"
#include "Platform/SystemPaths.h"
#include "ResponseDocument.h"
#include "TallicorResponseIO.h"

namespace {

namespace fs = std::filesystem;

// As the tool's reader reads: 64 KiB and a little.
constexpr size_t kChunk = 65568;

const fs::path& ResponseFile() {
  static const fs::path file = [] {
    const fs::path directory(kAgentResponseDirectoryPath);
    fs::create_directories(directory);
    fs::permissions(directory, fs::perms(0755));
    const fs::path path = directory / "response.xml";
    const std::string& document = bench::ResponseDocument();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(document.data(), static_cast<std::streamsize>(document.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
    fs::permissions(path, fs::perms(0644));
    return path;
  }();
  return file;
}

void ReadOurs(benchmark::State& state) {
  const TallicorResponse response = TallicorResponseIORead();
  if (response.GetComplianceCount() != bench::kItems) state.SkipWithError("items missing");
  benchmark::DoNotOptimize(response[bench::kItems - 1].comment.data());
}

void ReadExpat(benchmark::State& state, const XML_Memory_Handling_Suite* memory) {
  const int file = open(ResponseFile().c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) {
    state.SkipWithError("cannot open the response");
    return;
  }
  bench::ExpatCounter expat(memory);
  static char buffer[kChunk];
  bool good = true;
  for (ssize_t got; good && (got = read(file, buffer, kChunk)) > 0;) {
    good = expat.Parse(buffer, static_cast<size_t>(got), false);
  }
  good = good && expat.Parse(buffer, 0, true);
  close(file);
  if (!good || expat.elements != bench::kElements) state.SkipWithError("expat failed");
}

void SetThroughput(benchmark::State& state) {
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * bench::ResponseDocument().size()));
}

void BM_ResponsePath_Ours(benchmark::State& state) {
  ResponseFile();
  const heap::Regime cold(false);
  for (auto _ : state) {
    ReadOurs(state);
    cold.AfterParse(state);
  }
  SetThroughput(state);
  heap::SetPeakRatio(state, heap::PeakOf([&] { ReadOurs(state); }),
                     bench::ResponseDocument().size());
}

void BM_ResponsePath_Expat(benchmark::State& state) {
  ResponseFile();
  const heap::Regime cold(false);
  for (auto _ : state) {
    ReadExpat(state, nullptr);
    cold.AfterParse(state);
  }
  SetThroughput(state);
  static const XML_Memory_Handling_Suite memory{heap::CountedMalloc, heap::CountedRealloc,
                                                heap::CountedFree};
  heap::SetPeakRatio(state, heap::PeakOf([&] { ReadExpat(state, &memory); }),
                     bench::ResponseDocument().size());
}

// Row names pair ours with the peer: <work>/ours, <work>/peer_<name>.
BENCHMARK(BM_ResponsePath_Ours)->Name("ResponsePath/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResponsePath_Expat)->Name("ResponsePath/peer_expat")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::printf("document: %zu bytes, %zu items, in %s\n", bench::ResponseDocument().size(),
              bench::kItems, ResponseFile().c_str());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
