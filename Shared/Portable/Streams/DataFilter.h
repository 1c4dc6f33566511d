// Byte filters: a DataFilter moves bytes from a read cursor to a write cursor,
// transforming them, as far as the output has room, and may hold bytes back
// until flushed. A DataFilterer puts a filter in front of any receiver.
#ifndef KVE_STREAMS_DATA_FILTER_H
#define KVE_STREAMS_DATA_FILTER_H

#include <string>

#include "Streams/DataReceiver.h"
#include "Text/ConstData.h"

// Itself the identity filter. A filter offered input and free output space
// must consume at least one byte, or a DataFilterer would loop forever.
class DataFilter {
 public:
  constexpr DataFilter() = default;
  virtual ~DataFilter() = default;

  // Moves as many bytes as fit from in to out; both cursors advance.
  virtual void operator()(ConstBuffer& in, Buffer& out);
  // False while bytes are held back that only Flush writes out.
  virtual bool Flushed() const { return true; }
  virtual void Flush(Buffer&) {}

  // Conveniences that do nothing when there is no input (or no room) and
  // otherwise run the filter over fresh cursors for the plain ranges.
  void operator()(ConstData in, Data out);
  void operator()(ConstBuffer& in, Data out);
  void operator()(ConstData in, Buffer& out);

  // The identity filter, shared by the whole program.
  static DataFilter copy;
};

// Passes a stream through a filter to a target, producing the output in a
// 1024-byte stack area for each call to the target. The filter keeps its
// state across streams: Start does not reset it.
class DataFilterer : DataReceiver {
 public:
  DataFilterer() = default;
  DataReceiver& operator()(DataReceiver& target, DataFilter& filter);

 private:
  void Start() override;
  void Receive(ConstData chunk) override;
  // Flushes what the filter holds back before ending the target's stream.
  void ReceiveEnd() override;

  DataReceiver* target_ = nullptr;
  DataFilter* filter_ = nullptr;
};

// One whole stream through the filter to the receiver, flushed at its end.
void StartReceiveAndEnd(DataReceiver& receiver, ConstData data, DataFilter& filter);
void StartReceiveAndEnd(DataReceiver& receiver, ConstDataRopeReference rope, DataFilter& filter);

// The filtered bytes of data, the filter flushed.
std::string ApplyFilter(ConstData data, DataFilter& filter);

#endif
