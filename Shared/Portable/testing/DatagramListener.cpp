/*
 * Binds a Unix datagram socket at a path or abstract name and reads single messages from it with a
 * time limit.
 */
#include "testing/DatagramListener.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstddef>
#include <cstring>

DatagramListener::DatagramListener(const std::string& address)
    : socket_(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
  sockaddr_un self{};
  self.sun_family = AF_UNIX;
  // bound_ stays false when the socket failed, the address is empty, or it leaves no byte spare in
  // sun_path.
  if (!socket_.IsOpen() || address.empty() || address.size() >= sizeof self.sun_path) return;
  std::memcpy(self.sun_path, address.data(), address.size());
  // The "@" becomes the leading NUL of an abstract name; the length counts only the address bytes,
  // so no terminator is part of the name.
  if (address[0] == '@') self.sun_path[0] = '\0';
  const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address.size());
  bound_ = bind(socket_.Get(), reinterpret_cast<const sockaddr*>(&self), length) == 0;
}

std::string DatagramListener::Next(std::chrono::milliseconds limit) const {
  pollfd waiting = {socket_.Get(), POLLIN, 0};
  if (poll(&waiting, 1, static_cast<int>(limit.count())) != 1) return "";
  char message[256];
  // A datagram longer than 256 bytes is cut; the rest of it is dropped.
  const ssize_t got = recv(socket_.Get(), message, sizeof message, 0);
  return got > 0 ? std::string(message, static_cast<size_t>(got)) : "";
}
