/*
 * Turns receiver calls into text entries and reads byte entries back: JoinByteEntries merges runs
 * of "+" entries, and DataLog derives bytes and chunk sizes from its own events. MessageLog's
 * value and body logs write into its events under prefixes, so one list shows the whole message in
 * call order.
 */
#include "testing/StreamLogs.h"

namespace {

std::string Text(unsigned long long offset) { return std::to_string(offset); }
std::string Text(Range<unsigned long long> position) {
  return Text(position.first) + "-" + Text(position.end);
}

// Byte entries start with '+'; Record adds no prefix to them, so value and body bytes look like
// any others.
bool IsBytes(const std::string& entry) { return !entry.empty() && entry[0] == '+'; }

}  // namespace

std::vector<std::string> JoinByteEntries(const std::vector<std::string>& events) {
  std::vector<std::string> joined;
  bool lastWasBytes = false;
  for (const std::string& entry : events) {
    const bool bytes = IsBytes(entry);
    // A lone "+" is an empty Receive. Skipping it leaves lastWasBytes unchanged, so
    // {"+ab","+","+c"} joins to {"+abc"}.
    if (bytes && entry.size() == 1) continue;
    if (bytes && lastWasBytes) {
      joined.back() += entry.substr(1);
    } else {
      joined.push_back(entry);
    }
    lastWasBytes = bytes;
  }
  return joined;
}

std::string DataLog::Bytes() const {
  std::string bytes;
  for (const std::string& entry : events) {
    if (IsBytes(entry)) bytes += entry.substr(1);
  }
  return bytes;
}

// An empty Receive counts here as a length 0, unlike in Joined().
std::vector<size_t> DataLog::ChunkLengths() const {
  std::vector<size_t> lengths;
  for (const std::string& entry : events) {
    if (IsBytes(entry)) lengths.push_back(entry.size() - 1);
  }
  return lengths;
}

void LineLog::Start(unsigned long long offset) { Mark("start " + Text(offset)); }
void LineLog::ReceiveLineBreak(Range<unsigned long long> position) {
  Mark("break " + Text(position));
}
void LineLog::ReceiveEnd(unsigned long long offset) { Mark("end " + Text(offset)); }

void MessageLog::Start(unsigned long long offset) { Mark("start " + Text(offset)); }
// Returns the value log, so the field's bytes land in events right after this marker.
DataReceiver& MessageLog::ReceiveField(unsigned long long offset, ConstData name) {
  Mark("field " + Text(offset) + " " + MakeString(name));
  return value_;
}
void MessageLog::ReceiveFieldEnd(unsigned long long offset) { Mark("field end " + Text(offset)); }
LineReceiver& MessageLog::ReceiveBody(unsigned long long offset) {
  Mark("body " + Text(offset));
  return body_;
}
void MessageLog::ReceiveEnd(unsigned long long offset) { Mark("end " + Text(offset)); }
