// The push side of byte streams: a producer calls Start once, Receive with
// each chunk in order, then ReceiveEnd once. A receiver must give the same
// result however the stream is cut into chunks, and never keeps a chunk after
// its Receive returns (chunks are views into the producer's storage).
//
// Adaptors that receive in one form and pass on in another derive from their
// upstream interface non-publicly and are bound to their target by a call
// operator returning the upstream interface, so that an unbound adaptor cannot
// be handed out by mistake. Forwarding stages pass Start and ReceiveEnd
// straight through, so one Start at the head of a chain starts every stage.
#ifndef KVE_STREAMS_DATA_RECEIVER_H
#define KVE_STREAMS_DATA_RECEIVER_H

#include <cstdint>
#include <string>

#include "Text/ConstData.h"

// The one operation shared by receivers and by writers that have no stream
// protocol. Never owned through this interface, hence no virtual destructor;
// the protected one keeps anyone from deleting through it.
class DataWriter {
 public:
  virtual DataWriter& operator<<(ConstData chunk) = 0;

 protected:
  DataWriter() = default;
  DataWriter(const DataWriter&) = default;
  DataWriter& operator=(const DataWriter&) = default;
  ~DataWriter() = default;
};

class DataReceiver : public DataWriter {
 public:
  // The same as Receive(chunk); returns this receiver.
  DataReceiver& operator<<(ConstData chunk) override;
  virtual ~DataReceiver() = default;

  virtual void Start() = 0;
  virtual void Receive(ConstData chunk) = 0;
  virtual void ReceiveEnd() = 0;

  // One Receive per piece, in rope order; neither starts nor ends the stream.
  void Receive(ConstDataRopeReference rope);

  // A receiver that drops everything, shared by the whole program.
  static DataReceiver& Ignore();
};

class IgnoreDataReceiver : public DataReceiver {
 public:
  void Start() override {}
  void Receive(ConstData) override {}
  void ReceiveEnd() override {}
  using DataReceiver::Receive;
};

// Collects a stream into a standard string; Start empties it, so a second
// stream replaces the first. Bound to its string by operator().
class StringReceiver : protected DataReceiver {
 public:
  StringReceiver() = default;
  DataReceiver& operator()(std::string& target);

 protected:
  void Start() override;
  void Receive(ConstData chunk) override;
  void ReceiveEnd() override {}
  using DataReceiver::Receive;

  std::string* Target() const { return target_; }

 private:
  std::string* target_ = nullptr;
};

// A StringReceiver that refuses to grow its string past a maximum size; the
// chunk that would cross it is dropped whole and ExceptionPL is thrown.
class StringHTTPReceiver : public StringReceiver {
 public:
  explicit StringHTTPReceiver(uint32_t maximumSize) : maximumSize_(maximumSize) {}

 protected:
  void Receive(ConstData chunk) override;
  using DataReceiver::Receive;

 private:
  uint32_t maximumSize_;
};

// Start, Receive (one call per rope piece), ReceiveEnd in one call.
void StartReceiveAndEnd(DataReceiver& receiver, ConstData data);
void StartReceiveAndEnd(DataReceiver& receiver, ConstDataRopeReference rope);

#endif
