#include "FileText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Files/Mac/FileDescriptor.h"
#include "Platform/Interrupts.h"
#include "Streams/LineMaker.h"

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& why) {
  throw FileTextError("cannot read " + path + ": " + why);
}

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

std::string ReadRegularFile(const std::string& path, size_t maximumSize) {
  // Only a regular file is opened: the open of a pipe waits for a writer, and
  // that of a device may act on it. The open never waits all the same, and
  // the type is taken again from what was opened, for whatever took the name
  // between the look and the open.
  struct stat information;
  if (stat(path.c_str(), &information) != 0) Fail(path, SystemErrorText(errno));
  if (!S_ISREG(information.st_mode)) Fail(path, "not a regular file");
  const MacintoshPlatform::FileDescriptor file(RetryOnInterrupt(
      [&] { return open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); }));
  if (file.Get() < 0) Fail(path, SystemErrorText(errno));
  if (fstat(file.Get(), &information) != 0) Fail(path, SystemErrorText(errno));
  if (!S_ISREG(information.st_mode)) Fail(path, "not a regular file");
  std::string bytes;
  char chunk[4096];
  for (;;) {
    const ssize_t count = RetryOnInterrupt([&] { return read(file.Get(), chunk, sizeof chunk); });
    if (count < 0) Fail(path, SystemErrorText(errno));
    if (count == 0) return bytes;
    if (bytes.size() + static_cast<size_t>(count) > maximumSize) {
      Fail(path, "longer than " + std::to_string(maximumSize) + " bytes");
    }
    bytes.append(chunk, static_cast<size_t>(count));
  }
}

void ForEachLine(const std::string& text,
                 const std::function<bool(size_t number, const std::string& line)>& visit) {
  LineVisitor visitor(visit);
  LineMaker lines(visitor);
  lines.Start();
  lines.Receive(ConstData(text));
  lines.ReceiveEnd();
}

void MakeDirectories(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
      throw FileTextError("cannot make the folder " + prefix + ": " + SystemErrorText(errno));
    }
    if (slash == std::string::npos) break;
  }
  struct stat information;
  if (stat(path.c_str(), &information) != 0 || !S_ISDIR(information.st_mode)) {
    throw FileTextError(path + " is not a folder");
  }
}

std::string SystemErrorText(int error) {
  char buffer[256];
  // The GNU form: the text may be a static string rather than the buffer.
  return strerror_r(error, buffer, sizeof buffer);
}
