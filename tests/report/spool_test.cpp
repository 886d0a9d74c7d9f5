// Raw jobs to IPP printers named in a port's variable.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "device_fixture.h"

namespace orv {
namespace {

// A port nobody listens on at the moment.
int FreePort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = -1;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(s);
  return port;
}

TEST_F(DeviceTest, IppPrinterThatIsNotThere) {
  vars_["LPT2$"] = "ipp://127.0.0.1:" + std::to_string(FreePort()) + "/ipp/print";
  EXPECT_EQ(Print("LPT2", {"x"}), 163);
  EXPECT_NE(env_.detail.find("LPT2"), std::string::npos) << env_.detail;
}

}  // namespace
}  // namespace orv
