// The ways a streaming test cuts one input into chunks: a component must give
// the same output for every one of them.
#ifndef KVE_TESTING_CHUNKINGS_H
#define KVE_TESTING_CHUNKINGS_H

#include <string>
#include <vector>

#include "Text/ConstData.h"

struct Chunking {
  std::string label;              // the cut positions or chunk size, for SCOPED_TRACE
  std::vector<ConstData> pieces;  // views into the input, in order

  ConstDataRopeReference Rope() const {
    return ConstDataRopeReference(pieces.data(), pieces.data() + pieces.size());
  }
};

// The input whole; cut in two at every position (so with an empty first or
// last piece too); cut in three at every pair of positions when the input is
// at most maxLengthForThreeWay bytes long; and in runs of 1, 2, 3 and 7 bytes.
std::vector<Chunking> Chunkings(ConstData input, uint32_t maxLengthForThreeWay = 48);

#endif
