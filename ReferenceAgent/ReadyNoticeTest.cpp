/*
 * Tests the ready notice: delivery to a path socket and to an abstract name, silence without
 * NOTIFY_SOCKET, and the reason given for each bad address.
 */
#include "ReadyNotice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "testing/DatagramListener.h"
#include "testing/ScopedEnvironmentVariable.h"
#include "testing/TemporaryDirectory.h"

namespace {

TEST(ReadyNoticeTest, ReachesTheSocketTheServiceManagerNames) {
  const TemporaryDirectory directory;
  const std::string addresses[] = {
      directory / "notify",
      "@kve-ready-notice-test-" + std::to_string(getpid()),
  };
  for (const std::string& address : addresses) {
    SCOPED_TRACE(address);
    const DatagramListener listener(address);
    ASSERT_TRUE(listener.Bound());
    const ScopedEnvironmentVariable variable("NOTIFY_SOCKET", address.c_str());
    TellServiceManagerReady();
    EXPECT_EQ(listener.Next(), kReadyNotice);
  }
}

TEST(ReadyNoticeTest, WithoutAServiceManagerNothingIsSent) {
  // An unset variable and an empty one both mean that no manager listens.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    const ScopedEnvironmentVariable variable("NOTIFY_SOCKET", value);
    EXPECT_NO_THROW(TellServiceManagerReady());
  }
}

TEST(ReadyNoticeTest, AnAddressThatTakesNothingIsAnErrorWithItsReason) {
  const TemporaryDirectory directory;
  const struct {
    std::string address;
    const char* why;
  } cases[] = {
      {"relative/notify", "neither a path nor an abstract name"},
      {directory / "nobody-listens", "No such file or directory"},
      {"/" + std::string(200, 'x'), "too long"},
  };
  // Nothing is bound at nobody-listens, so sendto fails; the 201-byte path exceeds the sun_path
  // buffer before any socket is made.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    try {
      SendReadyNotice(c.address);
      ADD_FAILURE() << "sent";
    } catch (const ReadyNoticeError& error) {
      EXPECT_NE(std::string(error.what()).find(c.why), std::string::npos) << error.what();
    }
  }
}

}  // namespace
