/*
 * Implements the identity filter, the convenience call forms and DataFilterer, which pumps each
 * chunk through the bound filter into fixed stack areas and drains held bytes before ending the
 * target.
 */
#include "Streams/DataFilter.h"

namespace {

constexpr uint32_t kOutputAreaSize = 1024;

}  // namespace

DataFilter DataFilter::copy;

void DataFilter::operator()(ConstBuffer& in, Buffer& out) { out << in; }

void DataFilter::operator()(ConstData in, Data out) {
  // Empty input or output returns before the filter runs; the local cursors mean the caller's
  // plain ranges are never advanced.
  if (in.IsEmpty() || out.IsEmpty()) return;
  ConstBuffer reading(in);
  Buffer writing(out);
  (*this)(reading, writing);
}

void DataFilter::operator()(ConstBuffer& in, Data out) {
  if (out.IsEmpty()) return;
  Buffer writing(out);
  (*this)(in, writing);
}

void DataFilter::operator()(ConstData in, Buffer& out) {
  if (in.IsEmpty()) return;
  ConstBuffer reading(in);
  (*this)(reading, out);
}

DataReceiver& DataFilterer::operator()(DataReceiver& target, DataFilter& filter) {
  target_ = &target;
  filter_ = &filter;
  return *this;
}

void DataFilterer::Start() { target_->Start(); }

void DataFilterer::Receive(ConstData chunk) {
  ConstBuffer reading(chunk);
  // Each pass sends whatever the area holds, even nothing, so a filter that only swallows input
  // still produces one empty Receive per pass.
  while (!reading.IsEmpty()) {
    unsigned char area[kOutputAreaSize];
    Buffer writing(area, area + sizeof area);
    (*filter_)(reading, writing);
    target_->Receive(ConstData(area, writing.Cursor()));
  }
}

void DataFilterer::ReceiveEnd() {
  // Flush repeats into fresh areas until nothing is held; 2500 held bytes arrive as 1024, 1024 and
  // 452.
  while (!filter_->Flushed()) {
    unsigned char area[kOutputAreaSize];
    Buffer writing(area, area + sizeof area);
    filter_->Flush(writing);
    target_->Receive(ConstData(area, writing.Cursor()));
  }
  target_->ReceiveEnd();
}

void StartReceiveAndEnd(DataReceiver& receiver, ConstData data, DataFilter& filter) {
  DataFilterer filterer;
  StartReceiveAndEnd(filterer(receiver, filter), data);
}

void StartReceiveAndEnd(DataReceiver& receiver, ConstDataRopeReference rope, DataFilter& filter) {
  DataFilterer filterer;
  StartReceiveAndEnd(filterer(receiver, filter), rope);
}

std::string ApplyFilter(ConstData data, DataFilter& filter) {
  std::string filtered;
  StringReceiver collector;
  StartReceiveAndEnd(collector(filtered), data, filter);
  return filtered;
}
