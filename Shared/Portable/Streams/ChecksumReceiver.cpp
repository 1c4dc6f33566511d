#include "Streams/ChecksumReceiver.h"

namespace {

// A compile-time constant: nothing to build at start-up, nothing any thread
// could see half-built.
constexpr std::array<uint32_t, 256> kTable = ChecksumReceiver::MakeTable();

}  // namespace

const uint32_t* ChecksumReceiver::Table() { return kTable.data(); }

ChecksumReceiver::ChecksumReceiver() : table_(Table()) {}

void ChecksumReceiver::Start() { register_ = 0xFFFFFFFFu; }

void ChecksumReceiver::Receive(ConstData chunk) {
  // Worked in a local: the bytes read may alias the member as far as the
  // compiler knows, which would force it back to memory on every byte.
  uint32_t crc = register_;
  const uint32_t* const table = table_;
  for (const unsigned char* at = chunk.Start(); at != chunk.End(); ++at) {
    crc = (crc << 8) ^ table[(crc >> 24) ^ *at];
  }
  register_ = crc;
}
