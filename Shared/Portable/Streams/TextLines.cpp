#include "Streams/TextLines.h"

#include "Streams/LineMaker.h"

namespace {

// Collects the bytes of each line and hands whole lines on, stopping the
// calls (not the stream) once the visitor has had enough.
class LineVisitor : public LineReceiver {
 public:
  explicit LineVisitor(const std::function<bool(size_t, const std::string&)>& visit)
      : visit_(visit) {}

  void Start(unsigned long long) override {}
  void Receive(ConstData bytes) override {
    line_.append(bytes.Chars(), bytes.Length());
    pending_ = true;
  }
  void ReceiveLineBreak(Range<unsigned long long>) override { Flush(); }
  void ReceiveEnd(unsigned long long) override {
    if (pending_) Flush();
  }

 private:
  void Flush() {
    ++number_;
    if (!stopped_) stopped_ = !visit_(number_, line_);
    line_.clear();
    pending_ = false;
  }

  const std::function<bool(size_t, const std::string&)>& visit_;
  std::string line_;
  size_t number_ = 0;
  bool pending_ = false;  // a last line without a break still counts
  bool stopped_ = false;
};

}  // namespace

void ForEachLine(ConstData text,
                 const std::function<bool(size_t number, const std::string& line)>& visit) {
  LineVisitor visitor(visit);
  LineMaker lines(visitor);
  lines.Start();
  lines.Receive(text);
  lines.ReceiveEnd();
}
