// The response writer beside its peers. Ours is TallicorResponseIOWrite, as
// the agent answers: the records of the response-shaped document of
// ResponseDocument.h (its first 100,000 items, and all 200,000) written as
// "response.xml" into the build's sandbox response directory. Every side
// does the same file work, so that only the writing differs: a temporary
// file in that directory, written and moved onto its name (none puts it on
// the device first: the exchange's reader reads through the same cache).
// pugixml saves the same document from its DOM with
// xml_document::save_file; the ceiling is one fwrite of the very bytes ours
// writes. Throughput counts the bytes ours writes on every side, over the
// wall time (what the tool waits for), so the ratio is the inverse ratio of
// the times; the CPU time of each side is in the console output.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "Platform/SystemPaths.h"
#include "ResponseDocument.h"
#include "TallicorResponseIO.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Directory() {
  static const fs::path directory = [] {
    fs::path made(kAgentResponseDirectoryPath);
    fs::create_directories(made);
    fs::permissions(made, fs::perms(0755));
    return made;
  }();
  return directory;
}

std::string Content(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// What every side writes, made once per size outside the timing.
struct Work {
  TallicorResponse response{Progress};
  pugi::xml_document dom;
  std::string bytes;  // what ours writes
  bool sameAsDocument = false;
};

const Work& WorkOf(size_t items) {
  static std::map<size_t, Work> works;
  auto found = works.find(items);
  if (found != works.end()) return found->second;
  Work& work = works[items];
  const std::string document = bench::ResponseDocumentOf(items);
  const fs::path file = Directory() / "response.xml";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << document;
  fs::permissions(file, fs::perms(0644));
  work.response = TallicorResponseIORead();
  TallicorResponseIOWrite(work.response);
  work.bytes = Content(file);
  work.sameAsDocument = work.bytes == document;
  work.dom.load_buffer(document.data(), document.size());
  return work;
}

// The same end as ours: the name.
bool Move(const fs::path& temporary, const fs::path& target) {
  return rename(temporary.c_str(), target.c_str()) == 0;
}

void Finish(benchmark::State& state, const Work& work) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * work.bytes.size()));
  state.counters["items"] = static_cast<double>(work.response.GetComplianceCount());
}

void BM_Ours(benchmark::State& state) {
  const Work& work = WorkOf(static_cast<size_t>(state.range(0)));
  for (auto _ : state) TallicorResponseIOWrite(work.response);
  Finish(state, work);
}

// A peer's run: write makes the temporary file whole, or says it could not;
// the file then goes onto its name, as ours does.
template <typename Write>
void RunPeer(benchmark::State& state, const char* name, Write write) {
  const Work& work = WorkOf(static_cast<size_t>(state.range(0)));
  const fs::path temporary = Directory() / (std::string(name) + "Temp.xml");
  const fs::path target = Directory() / (std::string(name) + ".xml");
  for (auto _ : state) {
    if (!write(work, temporary) || !Move(temporary, target)) {
      state.SkipWithError((std::string(name) + " could not write").c_str());
      break;
    }
  }
  Finish(state, work);
}

void BM_Pugixml(benchmark::State& state) {
  RunPeer(state, "pugixml", [](const Work& work, const fs::path& temporary) {
    return work.dom.save_file(temporary.c_str(), "\t");
  });
}

void BM_Fwrite(benchmark::State& state) {
  RunPeer(state, "fwrite", [](const Work& work, const fs::path& temporary) {
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written =
        std::fwrite(work.bytes.data(), 1, work.bytes.size(), file) == work.bytes.size();
    return std::fclose(file) == 0 && written;
  });
}

constexpr int64_t kSizes[] = {100000, static_cast<int64_t>(bench::kItems)};

// Row names pair ours with the peers: <work>/ours/<items>, <work>/peer_<name>/<items>.
void Register() {
  const struct {
    const char* name;
    void (*run)(benchmark::State&);
  } kSides[] = {
      {"ResponseWrite/ours", BM_Ours},
      {"ResponseWrite/peer_pugixml", BM_Pugixml},
      {"ResponseWrite/peer_fwrite", BM_Fwrite},
  };
  for (const int64_t items : kSizes) {
    for (const auto& side : kSides) {
      benchmark::RegisterBenchmark(side.name, side.run)
          ->Arg(items)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (const int64_t items : kSizes) {
    const Work& work = WorkOf(static_cast<size_t>(items));
    std::printf("%lld items: ours writes %zu bytes, %s the document read\n",
                static_cast<long long>(items), work.bytes.size(),
                work.sameAsDocument ? "byte for byte" : "NOT byte for byte");
  }
  std::printf("in %s\n", Directory().c_str());
  Register();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
