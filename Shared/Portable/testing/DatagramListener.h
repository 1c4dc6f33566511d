// A datagram socket of the test's own, bound where a service manager would
// listen for its notify protocol: at a path, or at an abstract name written
// with "@" in front.
#ifndef KVE_TESTING_DATAGRAM_LISTENER_H
#define KVE_TESTING_DATAGRAM_LISTENER_H

#include <chrono>
#include <string>

#include "Files/Mac/FileDescriptor.h"

class DatagramListener {
 public:
  explicit DatagramListener(const std::string& address);

  bool Bound() const { return bound_; }
  // The next message, or "" when none comes within limit.
  std::string Next(std::chrono::milliseconds limit = std::chrono::seconds(1)) const;

 private:
  MacintoshPlatform::FileDescriptor socket_;
  bool bound_ = false;
};

#endif
