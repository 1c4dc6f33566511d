// A DataReader that hands out a script, one entry per read, each cut to the
// buffer's free space (the rest of an entry waits for the next read). An
// empty entry makes a read that writes nothing.
#ifndef KVE_TESTING_SCRIPTED_READER_H
#define KVE_TESTING_SCRIPTED_READER_H

#include <string>
#include <vector>

#include "Streams/DataReader.h"

class ScriptedReader : public DataReader {
 public:
  explicit ScriptedReader(std::vector<std::string> reads);

  void Reset() override;
  bool Finished() const override { return next_ == reads_.size(); }
  DataReader& operator>>(Buffer& buffer) override;
  using DataReader::operator>>;

 private:
  const std::vector<std::string> script_;
  std::vector<std::string> reads_;
  size_t next_ = 0;
};

#endif
