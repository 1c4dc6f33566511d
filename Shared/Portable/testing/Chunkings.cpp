/*
 * Builds every way a streaming test cuts one input, each a labelled list of ConstData views into
 * that input. CutAt makes the one-, two- and three-piece cuts, InRunsOf makes the fixed-size runs.
 */
#include "testing/Chunkings.h"

namespace {

// positions must ascend; the input's length is added as the last cut. Length 5 with {2, 4} gives
// [0,2), [2,4), [4,5), labelled "cut at 2 4 5".
Chunking CutAt(ConstData input, std::vector<uint32_t> positions) {
  Chunking chunking;
  chunking.label = "cut at";
  uint32_t from = 0;
  positions.push_back(input.Length());
  for (const uint32_t to : positions) {
    chunking.label += " " + std::to_string(to);
    chunking.pieces.push_back(input.Slice(from, to - from));
    from = to;
  }
  return chunking;
}

Chunking InRunsOf(ConstData input, uint32_t size) {
  Chunking chunking;
  chunking.label = "runs of " + std::to_string(size);
  for (uint32_t from = 0; from < input.Length(); from += size) {
    chunking.pieces.push_back(input.Slice(from, size));
  }
  return chunking;
}

}  // namespace

std::vector<Chunking> Chunkings(ConstData input, uint32_t maxLengthForThreeWay) {
  const uint32_t length = input.Length();
  std::vector<Chunking> all;
  all.push_back(CutAt(input, {}));
  // length + 1 two-way cuts; the three-way loop adds (length + 1)(length + 2) / 2, which is 1225
  // at 48 bytes.
  for (uint32_t i = 0; i <= length; ++i) all.push_back(CutAt(input, {i}));
  if (length <= maxLengthForThreeWay) {
    for (uint32_t i = 0; i <= length; ++i) {
      for (uint32_t j = i; j <= length; ++j) all.push_back(CutAt(input, {i, j}));
    }
  }
  for (const uint32_t size : {1u, 2u, 3u, 7u}) all.push_back(InRunsOf(input, size));
  return all;
}
