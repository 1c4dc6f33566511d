// Receivers that write down every call they get as a line of text, so that a
// test can compare a whole stream of events with one expectation.
//
// Entries: "start" / "start N", "+bytes" for received bytes (one entry per
// call), "break A-B", "end" / "end N". Joined() merges consecutive byte
// entries and drops empty ones, which makes two logs equal exactly when the
// streams were equal however they were chunked.
#ifndef KVE_TESTING_STREAM_LOGS_H
#define KVE_TESTING_STREAM_LOGS_H

#include <string>
#include <vector>

#include "Streams/DataReceiver.h"
#include "Streams/LineReceiver.h"

std::vector<std::string> JoinByteEntries(const std::vector<std::string>& events);

class DataLog : public DataReceiver {
 public:
  void Start() override;
  void Receive(ConstData chunk) override;
  void ReceiveEnd() override;
  using DataReceiver::Receive;

  std::vector<std::string> Joined() const { return JoinByteEntries(events); }
  // Every byte received, in order.
  std::string Bytes() const;
  // The length of each Receive, in order.
  std::vector<size_t> ChunkLengths() const;

  std::vector<std::string> events;
};

class LineLog : public LineReceiver {
 public:
  void Start(unsigned long long offset) override;
  void Receive(ConstData bytes) override;
  void ReceiveLineBreak(Range<unsigned long long> position) override;
  void ReceiveEnd(unsigned long long offset) override;

  std::vector<std::string> Joined() const { return JoinByteEntries(events); }

  std::vector<std::string> events;
};

#endif
