// Telling the service manager that the agent is ready, by its notify
// protocol: one datagram "READY=1" to the socket it names in NOTIFY_SOCKET.
// Under a unit of Type=notify, systemctl start and restart return only then,
// so that a request sent right after them is served.
#ifndef KVE_REFERENCE_AGENT_READY_NOTICE_H
#define KVE_REFERENCE_AGENT_READY_NOTICE_H

#include <string>

#include "Text/DebuggableException.h"

class ReadyNoticeError : public ExceptionPL {
 public:
  explicit ReadyNoticeError(const std::string& message) : ExceptionPL(message.c_str()) {}
};

// The message that says ready.
inline constexpr char kReadyNotice[] = "READY=1";

// Sends the notice to the socket the service manager named, if it named
// one; nothing happens without a manager. Throws ReadyNoticeError, with the
// reason, when the notice cannot be sent.
void TellServiceManagerReady();

// Sends the notice to the datagram socket at address: a path, or an
// abstract name after "@". Throws ReadyNoticeError.
void SendReadyNotice(const std::string& address);

#endif
