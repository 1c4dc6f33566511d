#include "testing/StreamLogs.h"

namespace {

bool IsBytes(const std::string& entry) { return !entry.empty() && entry[0] == '+'; }

}  // namespace

std::vector<std::string> JoinByteEntries(const std::vector<std::string>& events) {
  std::vector<std::string> joined;
  bool lastWasBytes = false;
  for (const std::string& entry : events) {
    const bool bytes = IsBytes(entry);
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

void DataLog::Start() { events.push_back("start"); }
void DataLog::Receive(ConstData chunk) { events.push_back("+" + MakeString(chunk)); }
void DataLog::ReceiveEnd() { events.push_back("end"); }

std::string DataLog::Bytes() const {
  std::string bytes;
  for (const std::string& entry : events) {
    if (IsBytes(entry)) bytes += entry.substr(1);
  }
  return bytes;
}

std::vector<size_t> DataLog::ChunkLengths() const {
  std::vector<size_t> lengths;
  for (const std::string& entry : events) {
    if (IsBytes(entry)) lengths.push_back(entry.size() - 1);
  }
  return lengths;
}

void LineLog::Start(unsigned long long offset) {
  events.push_back("start " + std::to_string(offset));
}
void LineLog::Receive(ConstData bytes) { events.push_back("+" + MakeString(bytes)); }
void LineLog::ReceiveLineBreak(Range<unsigned long long> position) {
  events.push_back("break " + std::to_string(position.first) + "-" +
                   std::to_string(position.end));
}
void LineLog::ReceiveEnd(unsigned long long offset) {
  events.push_back("end " + std::to_string(offset));
}
