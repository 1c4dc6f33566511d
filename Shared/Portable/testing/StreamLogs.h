// Receivers that write down every call they get as a line of text, so that a
// test can compare a whole stream of events with one expectation.
//
// Entries: "start" / "start N", "+bytes" for received bytes (one entry per
// call), "break A-B", "end" / "end N"; a message log adds "field N name",
// "field end N" and "body N", and logs the value and body streams into the
// same entries, their markers prefixed "value " and "body ". Joined() merges
// consecutive byte entries and drops empty ones, which makes two logs equal
// exactly when the streams were equal however they were chunked.
#ifndef KVE_TESTING_STREAM_LOGS_H
#define KVE_TESTING_STREAM_LOGS_H

#include <string>
#include <vector>

#include "Streams/DataReceiver.h"
#include "Streams/LineReceiver.h"
#include "Streams/MessageReceiver.h"

std::vector<std::string> JoinByteEntries(const std::vector<std::string>& events);

// Where a log writes: its own entries, or another log's under a prefix.
class EventSink {
 public:
  EventSink() : entries_(&events) {}
  EventSink(std::vector<std::string>& entries, std::string prefix)
      : entries_(&entries), prefix_(std::move(prefix)) {}
  EventSink(const EventSink&) = delete;
  EventSink& operator=(const EventSink&) = delete;

  std::vector<std::string> Joined() const { return JoinByteEntries(events); }

  std::vector<std::string> events;

 protected:
  void Mark(const std::string& marker) { entries_->push_back(prefix_ + marker); }
  void Record(ConstData bytes) { entries_->push_back("+" + MakeString(bytes)); }

 private:
  std::vector<std::string>* entries_;
  std::string prefix_;
};

class DataLog : public DataReceiver, public EventSink {
 public:
  using EventSink::EventSink;

  void Start() override { Mark("start"); }
  void Receive(ConstData chunk) override { Record(chunk); }
  void ReceiveEnd() override { Mark("end"); }
  using DataReceiver::Receive;

  // Every byte received, in order.
  std::string Bytes() const;
  // The length of each Receive, in order.
  std::vector<size_t> ChunkLengths() const;
};

class LineLog : public LineReceiver, public EventSink {
 public:
  using EventSink::EventSink;

  void Start(unsigned long long offset) override;
  void Receive(ConstData bytes) override { Record(bytes); }
  void ReceiveLineBreak(Range<unsigned long long> position) override;
  void ReceiveEnd(unsigned long long offset) override;
};

class MessageLog : public MessageReceiver, public EventSink {
 public:
  void Start(unsigned long long offset) override;
  DataReceiver& ReceiveField(unsigned long long offset, ConstData name) override;
  void ReceiveFieldEnd(unsigned long long offset) override;
  LineReceiver& ReceiveBody(unsigned long long offset) override;
  void ReceiveEnd(unsigned long long offset) override;

 private:
  DataLog value_{events, "value "};
  LineLog body_{events, "body "};
};

#endif
