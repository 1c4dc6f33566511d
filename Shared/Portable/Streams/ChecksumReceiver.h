// A receiver that computes the 32-bit CRC of everything it receives: the
// polynomial 0x04C11DB7 taken most significant bit first, initial register
// all ones, no reflection, result complemented (the CRC-32/BZIP2 parameters).
// The nine digits "123456789" give 0xFC891918; nothing gives 0.
#ifndef KVE_STREAMS_CHECKSUM_RECEIVER_H
#define KVE_STREAMS_CHECKSUM_RECEIVER_H

#include <array>
#include <cstdint>

#include "Streams/DataReceiver.h"

class ChecksumReceiver : public DataReceiver {
 public:
  ChecksumReceiver();

  void Start() override;
  void Receive(ConstData chunk) override;
  void ReceiveEnd() override {}
  using DataReceiver::Receive;

  // The checksum of the bytes received since Start; readable after ReceiveEnd.
  uint32_t Value() const { return ~register_; }

  // Entry i is the register change for top byte i: i shifted into the top
  // byte, then eight steps of shift-left, exclusive-or with the polynomial
  // whenever a one is shifted out.
  static constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t entry = i << 24;
      for (int bit = 0; bit < 8; ++bit) {
        entry = (entry & 0x80000000u) ? (entry << 1) ^ 0x04C11DB7u : entry << 1;
      }
      table[i] = entry;
    }
    return table;
  }
  // The shared table, computed once by the compiler.
  static const uint32_t* Table();

 private:
  uint32_t register_ = 0xFFFFFFFFu;
  const uint32_t* table_;
};

#endif
