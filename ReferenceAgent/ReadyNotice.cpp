#include "ReadyNotice.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "Files/Mac/FileDescriptor.h"
#include "Platform/ErrorText.h"
#include "Platform/Interrupts.h"

namespace {

constexpr char kNotifySocketVariable[] = "NOTIFY_SOCKET";
// How the protocol marks a name in the abstract namespace, where the
// address itself starts with a zero byte.
constexpr char kAbstractMark = '@';

[[noreturn]] void Fail(const std::string& address, const std::string& why) {
  throw ReadyNoticeError("cannot tell the service manager at " + address +
                         " that the agent is ready: " + why);
}

}  // namespace

void TellServiceManagerReady() {
  // The one setting the agent takes from its environment: how the service
  // manager, which starts it, wants to hear that it is ready. It configures
  // nothing the agent does.
  const char* const address = std::getenv(kNotifySocketVariable);
  if (address == nullptr || *address == '\0') return;
  SendReadyNotice(address);
}

void SendReadyNotice(const std::string& address) {
  sockaddr_un peer{};
  peer.sun_family = AF_UNIX;
  const bool abstract = address[0] == kAbstractMark;
  if (!abstract && address[0] != '/') Fail(address, "neither a path nor an abstract name");
  if (address.size() >= sizeof peer.sun_path) Fail(address, "the name is too long");
  std::memcpy(peer.sun_path, address.data(), address.size());
  if (abstract) peer.sun_path[0] = '\0';
  const socklen_t length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address.size() + (abstract ? 0 : 1));
  const MacintoshPlatform::FileDescriptor socket(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!socket.IsOpen()) Fail(address, SystemErrorText(errno));
  const size_t size = sizeof kReadyNotice - 1;
  const ssize_t sent = RetryOnInterrupt([&] {
    return ::sendto(socket.Get(), kReadyNotice, size, MSG_NOSIGNAL,
                    reinterpret_cast<const sockaddr*>(&peer), length);
  });
  if (sent < 0) Fail(address, SystemErrorText(errno));
  if (static_cast<size_t>(sent) != size) Fail(address, "the message went short");
}
