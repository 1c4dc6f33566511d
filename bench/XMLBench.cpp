// Reading a large response-shaped document (200,000 ResponseItem elements of
// six children each, CR LF line ends, tab indentation, some &amp;, &lt; and
// &#xe9;) into the element tree in 64 KiB chunks, as the response reader
// feeds it, beside expat (event handlers that only count) and pugixml (its
// DOM, from the whole buffer). Our event parser alone runs too, for the like
// comparison with expat.
//
// The Peak benchmarks parse once each and report the most heap the parse held
// at any moment (the document itself excluded), in MB and as a multiple of
// the document's size: our allocations through the global operator new,
// expat's and pugixml's through their allocator hooks. After the runs the
// throughputs and their ratios to expat are printed.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "XML/SimpleXMLParserPL.h"
#include "XML/XMLTreeParserPL.h"

namespace {

// Heap accounting, switched on only around the single parses of the Peak
// benchmarks so that the throughput runs pay nothing but one test.
bool counting = false;
size_t liveBytes = 0;
size_t peakBytes = 0;

void* CountedMalloc(size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block != nullptr && counting) {
    liveBytes += malloc_usable_size(block);
    peakBytes = std::max(peakBytes, liveBytes);
  }
  return block;
}

void CountedFree(void* block) {
  if (block != nullptr && counting) liveBytes -= std::min(liveBytes, malloc_usable_size(block));
  std::free(block);
}

void* CountedRealloc(void* block, size_t size) {
  if (block != nullptr && counting) liveBytes -= std::min(liveBytes, malloc_usable_size(block));
  void* moved = std::realloc(block, size);
  if (moved != nullptr && counting) {
    liveBytes += malloc_usable_size(moved);
    peakBytes = std::max(peakBytes, liveBytes);
  }
  return moved;
}

constexpr size_t kItems = 200000;
constexpr size_t kChunk = 64 * 1024;

void Leaf(std::string& document, const char* name, const std::string& text) {
  document += "\t\t<";
  document += name;
  document += '>';
  document += text;
  document += "</";
  document += name;
  document += ">\r\n";
}

const std::string& Document() {
  static const std::string document = [] {
    static const char* const kResults[] = {"True", "False", "N/A"};
    static const char* const kDescriptions[] = {"Firewall &amp; VPN", "Lock &lt; 5 min",
                                                "Caf&#xe9; Wi-Fi", "Updates on"};
    static const char* const kComments[] = {"", "fixed &amp; checked", "r&#xe9;sum&#xe9;", "ok"};
    std::string d;
    d.reserve(56u << 20);
    d += "<?xml version=\"1.0\"?>\r\n<KVETallicorResponse Version=\"1.0\">\r\n";
    d += "\t<ResponseType>Progress</ResponseType>\r\n";
    d += "\t<ResponseProgressState>1</ResponseProgressState>\r\n";
    d += "\t<ResponseProgressError>0</ResponseProgressError>\r\n";
    d += "\t<ResponseProgressPercent>100</ResponseProgressPercent>\r\n";
    for (size_t i = 0; i < kItems; ++i) {
      d += "\t<ResponseItem>\r\n";
      Leaf(d, "Designator", "CIS-" + std::to_string(100000 + i));
      Leaf(d, "Result", kResults[i % 3]);
      Leaf(d, "ResultType", "Boolean");
      Leaf(d, "EvaluationTime", "2024-05-01 12:" + std::to_string(10 + i % 50) + ":07");
      Leaf(d, "Description", kDescriptions[i % 4]);
      Leaf(d, "Comment", kComments[(i / 3) % 4]);
      d += "\t</ResponseItem>\r\n";
    }
    d += "</KVETallicorResponse>";
    return d;
  }();
  return document;
}

void ParseInChunks(SimpleXMLParserPL& parser, const std::string& document) {
  for (size_t at = 0; at < document.size(); at += kChunk) {
    parser.Parse(document.data() + at,
                 static_cast<unsigned>(std::min(kChunk, document.size() - at)));
  }
}

bool TreeIsWhole(const XMLTreeParserPL& parser) {
  return parser.rootElement != nullptr && parser.openElements.empty() &&
         parser.rootElement->GetElementList().size() == kItems + 4;
}

void ParseTree(benchmark::State& state) {
  XMLTreeParserPL parser;
  ParseInChunks(parser, Document());
  if (!TreeIsWhole(parser)) state.SkipWithError("tree incomplete");
}

struct ExpatCounts {
  size_t elements = 0;
  size_t textBytes = 0;
};

void ParseExpat(benchmark::State& state, const XML_Memory_Handling_Suite* memory) {
  ExpatCounts counts;
  XML_Parser parser = XML_ParserCreate_MM(nullptr, memory, nullptr);
  XML_SetUserData(parser, &counts);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char*, const XML_Char**) {
        ++static_cast<ExpatCounts*>(data)->elements;
      },
      [](void*, const XML_Char*) {});
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char*, int length) {
    static_cast<ExpatCounts*>(data)->textBytes += static_cast<size_t>(length);
  });
  const std::string& document = Document();
  bool good = true;
  for (size_t at = 0; good && at < document.size(); at += kChunk) {
    const size_t length = std::min(kChunk, document.size() - at);
    good = XML_Parse(parser, document.data() + at, static_cast<int>(length),
                     at + length == document.size()) == XML_STATUS_OK;
  }
  XML_ParserFree(parser);
  if (!good || counts.elements != 1 + 4 + kItems * 7) state.SkipWithError("expat failed");
}

void ParsePugi(benchmark::State& state) {
  const std::string& document = Document();
  pugi::xml_document dom;
  const pugi::xml_parse_result result = dom.load_buffer(document.data(), document.size());
  benchmark::DoNotOptimize(dom.first_child());
  if (!result) state.SkipWithError("pugixml failed");
}

void SetThroughput(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Document().size()));
}

// The parsers that build a tree run under two heap regimes, chosen by the
// argument. Cold (0): the heap goes back to the system after every parse, so
// each parse pays for fresh pages, as the single parse of a tool run does.
// Warm (1): freed memory stays with the allocator, so the figure is the
// parser's own. Where page faults are dear (virtual machines) the two differ
// several times over.
class HeapRegime {
 public:
  explicit HeapRegime(int64_t warm) : warm_(warm != 0) {
    mallopt(M_TRIM_THRESHOLD, warm_ ? INT_MAX : kDefaultTrimThreshold);
  }
  ~HeapRegime() {
    mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
    malloc_trim(0);
  }
  void AfterParse(benchmark::State& state) const {
    if (warm_) return;
    state.PauseTiming();
    malloc_trim(0);
    state.ResumeTiming();
  }

 private:
  static constexpr int kDefaultTrimThreshold = 128 * 1024;
  bool warm_;
};

void BM_Tree_Ours(benchmark::State& state) {
  const HeapRegime heap(state.range(0));
  for (auto _ : state) {
    ParseTree(state);
    heap.AfterParse(state);
  }
  SetThroughput(state);
}

void BM_DOM_Pugixml(benchmark::State& state) {
  const HeapRegime heap(state.range(0));
  for (auto _ : state) {
    ParsePugi(state);
    heap.AfterParse(state);
  }
  SetThroughput(state);
}

// One long-lived tree parser reading the document again and again: its
// elements are recycled, so after the first pass nothing is allocated.
void BM_TreeRecycled_Ours(benchmark::State& state) {
  XMLTreeParserPL parser;
  for (auto _ : state) {
    parser.Reset();
    ParseInChunks(parser, Document());
    if (!TreeIsWhole(parser)) state.SkipWithError("tree incomplete");
  }
  SetThroughput(state);
}

void BM_Events_Ours(benchmark::State& state) {
  for (auto _ : state) {
    SimpleXMLParserPL parser;  // its own handlers do nothing
    ParseInChunks(parser, Document());
  }
  SetThroughput(state);
}

void BM_Events_Expat(benchmark::State& state) {
  for (auto _ : state) ParseExpat(state, nullptr);
  SetThroughput(state);
}

template <typename Parse>
void MeasurePeak(benchmark::State& state, Parse parse) {
  for (auto _ : state) {
    liveBytes = 0;
    peakBytes = 0;
    counting = true;
    parse();
    counting = false;
  }
  const double size = static_cast<double>(Document().size());
  state.counters["peak_MB"] = static_cast<double>(peakBytes) / 1e6;
  state.counters["peak_x_doc"] = static_cast<double>(peakBytes) / size;
}

void BM_Peak_Tree_Ours(benchmark::State& state) {
  MeasurePeak(state, [&] { ParseTree(state); });
}

void BM_Peak_Events_Expat(benchmark::State& state) {
  static const XML_Memory_Handling_Suite memory{CountedMalloc, CountedRealloc, CountedFree};
  MeasurePeak(state, [&] { ParseExpat(state, &memory); });
}

void BM_Peak_DOM_Pugixml(benchmark::State& state) {
  MeasurePeak(state, [&] { ParsePugi(state); });
}

BENCHMARK(BM_Events_Expat)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Tree_Ours)
    ->ArgName("warm")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK(BM_DOM_Pugixml)
    ->ArgName("warm")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK(BM_TreeRecycled_Ours)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Events_Ours)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Peak_Tree_Ours)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Peak_Events_Expat)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Peak_DOM_Pugixml)->Unit(benchmark::kMillisecond)->Iterations(1);

// Prints as usual and keeps each benchmark's throughput for the ratios.
class ThroughputReporter : public benchmark::ConsoleReporter {
 public:
  ThroughputReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto rate = run.counters.find("bytes_per_second");
      if (!run.error_occurred && rate != run.counters.end()) {
        rates_[run.run_name.function_name + "/" + run.run_name.args] = rate->second.value;
      }
    }
  }

  void PrintRatios() const {
    const auto expat = rates_.find("BM_Events_Expat/");
    if (expat == rates_.end()) return;
    std::printf("\n%-28s %10s %14s\n", "benchmark", "MB/s", "ratio to expat");
    for (const auto& [name, rate] : rates_) {
      std::printf("%-28s %10.1f %14.2f\n", name.c_str(), rate / 1e6, rate / expat->second);
    }
  }

 private:
  std::map<std::string, double> rates_;
};

}  // namespace

void* operator new(size_t size) {
  if (void* block = CountedMalloc(size)) return block;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { CountedFree(block); }
void operator delete[](void* block) noexcept { CountedFree(block); }
void operator delete(void* block, size_t) noexcept { CountedFree(block); }
void operator delete[](void* block, size_t) noexcept { CountedFree(block); }

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  pugi::set_memory_management_functions(CountedMalloc, CountedFree);
  std::printf("document: %zu bytes, %zu items\n", Document().size(), kItems);
  ThroughputReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  // Run with a filter that selects one parser to see that parser's share.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("\nprocess peak RSS: %.1f MB (the document: %.1f MB)\n",
              static_cast<double>(usage.ru_maxrss) / 1e3,
              static_cast<double>(Document().size()) / 1e6);
  benchmark::Shutdown();
  return 0;
}
