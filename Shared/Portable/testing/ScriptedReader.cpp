#include "testing/ScriptedReader.h"

#include <algorithm>

ScriptedReader::ScriptedReader(std::vector<std::string> reads)
    : script_(std::move(reads)), reads_(script_) {}

void ScriptedReader::Reset() {
  reads_ = script_;
  next_ = 0;
}

DataReader& ScriptedReader::operator>>(Buffer& buffer) {
  // Precondition: not Finished(), since next_ indexes reads_ unchecked. For example, entry "abcde"
  // with 3 free bytes gives "abc" and leaves "de" for the next read.
  std::string& read = reads_[next_];
  const size_t count = std::min<size_t>(read.size(), buffer.Space());
  std::copy_n(read.data(), count, buffer.Cursor());
  buffer.Advance(static_cast<uint32_t>(count));
  read.erase(0, count);
  if (read.empty()) ++next_;
  return *this;
}
