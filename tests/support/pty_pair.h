// A pseudo-terminal pair standing in for a serial line: the code under test opens the slave
// end by its path, the test holds the master end and reads or writes the other side.
#ifndef ORVALE_TESTS_SUPPORT_PTY_PAIR_H
#define ORVALE_TESTS_SUPPORT_PTY_PAIR_H

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace orv::test {

struct Pty {
  int master = -1, slave = -1;
  std::string path;
  Pty() {
    char name[128];
    if (openpty(&master, &slave, name, nullptr, nullptr) == 0) path = name;
    // Only the master end is ours; the port opens the slave by its path.
    if (slave >= 0) close(slave);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  }
  ~Pty() {
    if (master >= 0) close(master);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
  void Send(const std::string& s) const {
    ASSERT_EQ(write(master, s.data(), s.size()), ssize_t(s.size()));
  }
  // What arrives, no more than `want` bytes: until they came or none came for five seconds.
  std::string Drain(size_t want) const { return DrainFd(master, want); }
  static std::string DrainFd(int fd, size_t want) {
    std::string got;
    char buf[4096];
    while (got.size() < want) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) break;
      ssize_t n = read(fd, buf, std::min(sizeof buf, want - got.size()));
      if (n <= 0) break;
      got.append(buf, size_t(n));
    }
    return got;
  }
};

}  // namespace orv::test

#endif  // ORVALE_TESTS_SUPPORT_PTY_PAIR_H
