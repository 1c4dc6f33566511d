// Reading the response-shaped document of ResponseDocument.h in 64 KiB
// chunks, as the response reader feeds it: into our element tree beside
// expat (event handlers that only count) and pugixml (its DOM, from the whole
// buffer), on a cold and on a warm heap (see heap::Regime); and our event
// parser alone beside expat, for the like comparison.
//
// Rows are named <work>/ours and <work>/peer_<name>. Every row reports, as
// peak_heap_ratio, the most heap one parse held at any moment (the document
// itself excluded) as a multiple of the document's size: our allocations
// through the global operator new, expat's and pugixml's through their
// allocator hooks.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <pugixml.hpp>
#include <string>

#include "ExpatPeer.h"
#include "HeapCounting.h"
#include "ResponseDocument.h"
#include "XML/SimpleXMLParserPL.h"
#include "XML/XMLTreeParserPL.h"

namespace {

constexpr size_t kChunk = 64 * 1024;

size_t DocumentSize() { return bench::ResponseDocument().size(); }

void ParseInChunks(SimpleXMLParserPL& parser, const std::string& document) {
  for (size_t at = 0; at < document.size(); at += kChunk) {
    parser.Parse(document.data() + at,
                 static_cast<unsigned>(std::min(kChunk, document.size() - at)));
  }
}

bool TreeIsWhole(const XMLTreeParserPL& parser) {
  return parser.rootElement != nullptr && parser.openElements.empty() &&
         parser.rootElement->GetElementList().size() == bench::kRootChildren;
}

void ParseTree(benchmark::State& state) {
  XMLTreeParserPL parser;
  ParseInChunks(parser, bench::ResponseDocument());
  if (!TreeIsWhole(parser)) state.SkipWithError("tree incomplete");
}

const XML_Memory_Handling_Suite kCountedExpatMemory{heap::CountedMalloc, heap::CountedRealloc,
                                                    heap::CountedFree};

void ParseExpat(benchmark::State& state, const XML_Memory_Handling_Suite* memory) {
  const std::string& document = bench::ResponseDocument();
  bench::ExpatCounter expat(memory);
  bool good = true;
  for (size_t at = 0; good && at < document.size(); at += kChunk) {
    const size_t length = std::min(kChunk, document.size() - at);
    good = expat.Parse(document.data() + at, length, at + length == document.size());
  }
  if (!good || expat.elements != bench::kElements) state.SkipWithError("expat failed");
}

void ParsePugi(benchmark::State& state) {
  const std::string& document = bench::ResponseDocument();
  pugi::xml_document dom;
  const pugi::xml_parse_result result = dom.load_buffer(document.data(), document.size());
  benchmark::DoNotOptimize(dom.first_child());
  if (!result) state.SkipWithError("pugixml failed");
}

// Times parse on a warm or cold heap, then measures one more parse's peak.
template <bool kWarm, typename Parse, typename CountedParse>
void Run(benchmark::State& state, Parse parse, CountedParse countedParse) {
  {
    const heap::Regime regime(kWarm);
    if (kWarm) parse();  // so that the timed runs find the heap as a parse leaves it
    for (auto _ : state) {
      parse();
      regime.AfterParse(state);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * DocumentSize()));
  heap::SetPeakRatio(state, heap::PeakOf(countedParse), DocumentSize());
}

template <bool kWarm>
void BM_Tree_Ours(benchmark::State& state) {
  Run<kWarm>(
      state, [&] { ParseTree(state); }, [&] { ParseTree(state); });
}

template <bool kWarm>
void BM_Expat(benchmark::State& state) {
  Run<kWarm>(
      state, [&] { ParseExpat(state, nullptr); }, [&] { ParseExpat(state, &kCountedExpatMemory); });
}

template <bool kWarm>
void BM_DOM_Pugixml(benchmark::State& state) {
  Run<kWarm>(
      state, [&] { ParsePugi(state); }, [&] { ParsePugi(state); });
}

template <bool kWarm>
void BM_Events_Ours(benchmark::State& state) {
  const auto parse = [] {
    SimpleXMLParserPL parser;  // its own handlers do nothing
    ParseInChunks(parser, bench::ResponseDocument());
  };
  Run<kWarm>(state, parse, parse);
}

// One long-lived tree parser reading the document again and again: its
// elements are recycled.
template <bool kWarm>
void BM_TreeRecycled_Ours(benchmark::State& state) {
  XMLTreeParserPL parser;
  const auto parse = [&] {
    parser.Reset();
    ParseInChunks(parser, bench::ResponseDocument());
    if (!TreeIsWhole(parser)) state.SkipWithError("tree incomplete");
  };
  Run<kWarm>(state, parse, parse);
}

BENCHMARK(BM_Events_Ours<true>)->Name("XMLEvents/ours");
BENCHMARK(BM_Expat<true>)->Name("XMLEvents/peer_expat");
BENCHMARK(BM_Tree_Ours<false>)->Name("XMLTreeCold/ours");
BENCHMARK(BM_Expat<false>)->Name("XMLTreeCold/peer_expat");
BENCHMARK(BM_DOM_Pugixml<false>)->Name("XMLTreeCold/peer_pugixml");
BENCHMARK(BM_Tree_Ours<true>)->Name("XMLTreeWarm/ours");
BENCHMARK(BM_Expat<true>)->Name("XMLTreeWarm/peer_expat");
BENCHMARK(BM_DOM_Pugixml<true>)->Name("XMLTreeWarm/peer_pugixml");
BENCHMARK(BM_TreeRecycled_Ours<true>)->Name("XMLTreeRecycled/ours");

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  pugi::set_memory_management_functions(heap::CountedMalloc, heap::CountedFree);
  std::printf("document: %zu bytes, %zu items\n", DocumentSize(), bench::kItems);
  benchmark::RunSpecifiedBenchmarks();
  // Run with a filter that selects one parser to see that parser's share.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("\nprocess peak RSS: %.1f MB (the document: %.1f MB)\n",
              static_cast<double>(usage.ru_maxrss) / 1e3,
              static_cast<double>(DocumentSize()) / 1e6);
  benchmark::Shutdown();
  return 0;
}
