// Serial ports on ttys through termios.
#include "platform/serial.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cerrno>

#include "core/scratch.h"
#include "core/status.h"

namespace orv::platform {

namespace {

// One row of the table below: a rate as a plain number and the termios speed constant that selects
// it.
struct Speed {
  uint32_t baud;
  speed_t code;
};
// The only rates SerialTermios can set. SpeedCode searches the table in order, so a rate not
// listed here (14400, say) makes SerialTermios, and with it SerialOpen, refuse the settings.
constexpr Speed kSpeeds[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

bool SpeedCode(uint32_t baud, speed_t* code) {
  for (const Speed& s : kSpeeds)
    if (s.baud == baud) {
      *code = s.code;
      return true;
    }
  return false;
}

// Splits off the text up to the next ',' (all of it when there is none).
std::string_view NextSetting(std::string_view* rest) {
  // "9600, 8,N,1" gives "9600" and leaves " 8,N,1". Blanks around an item are trimmed, and without
  // a comma the whole rest is taken and *rest becomes empty.
  size_t comma = rest->find(',');
  std::string_view item = rest->substr(0, comma);
  *rest = comma == std::string_view::npos ? std::string_view() : rest->substr(comma + 1);
  while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
  while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
  return item;
}

bool IsDigitText(std::string_view s) {
  // At most nine digits, so the speed that SerialParse converts with stoul always fits a uint32_t
  // (999999999 is below 2^32).
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (!isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool ParityLetter(std::string_view s, char* out) {
  if (s.size() != 1) return false;
  // A lower-case letter is accepted; *out gets the upper-case letter that SerialTermios switches
  // on.
  char c = static_cast<char>(toupper(static_cast<unsigned char>(s[0])));
  if (c != 'E' && c != 'M' && c != 'N' && c != 'O' && c != 'S') return false;
  *out = c;
  return true;
}

bool ValidPort(const SerialTable& t, int port) {
  // A port is usable only when its index lies inside the table and its entry holds a descriptor.
  // Closed entries keep fd -1.
  return port >= 0 && port < kSerialPorts && t.ports[port].fd >= 0;
}

}  // namespace

bool SerialTermios(const SerialSettings& s, termios* tio) {
  speed_t code;
  if (!SpeedCode(s.speed, &code)) return false;
  // cfmakeraw runs first, so echo, line editing and output processing are already off before the
  // framing bits are set.
  cfmakeraw(tio);
  if (cfsetispeed(tio, code) != 0 || cfsetospeed(tio, code) != 0) return false;
  // Every framing and flow-control bit is cleared before any is set, so bits left in the tty's
  // current attributes cannot mix with the new ones.
  tio->c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  // Only 5 to 8 data bits are allowed. SerialParse accepts any single digit, so a 9 is refused
  // here.
  switch (s.data_bits) {
    case 5:
      tio->c_cflag |= CS5;
      break;
    case 6:
      tio->c_cflag |= CS6;
      break;
    case 7:
      tio->c_cflag |= CS7;
      break;
    case 8:
      tio->c_cflag |= CS8;
      break;
    default:
      return false;
  }
  switch (s.parity) {
    case 'E':
      tio->c_cflag |= PARENB;
      break;
    case 'O':
      tio->c_cflag |= PARENB | PARODD;
      break;
    // Mark and space parity use CMSPAR: with PARODD the parity bit is always 1 (mark), without it
    // always 0 (space). 'N' falls to default and leaves PARENB cleared.
    case 'M':
      tio->c_cflag |= PARENB | CMSPAR | PARODD;
      break;
    case 'S':
      tio->c_cflag |= PARENB | CMSPAR;
      break;
    default:
      break;
  }
  // INPCK turns on parity checking of input whenever a parity other than 'N' was chosen.
  if (s.parity != 'N') tio->c_iflag |= INPCK;
  if (s.stop_bits == 2) tio->c_cflag |= CSTOPB;
  // CREAD enables the receiver. CLOCAL ignores the modem status lines, so reads and writes do not
  // depend on carrier detect.
  tio->c_cflag |= CREAD | CLOCAL;
  tio->c_iflag &= ~(IXON | IXOFF | IXANY);
  tio->c_cc[VMIN] = 0;  // reads return at once with what is there
  tio->c_cc[VTIME] = 0;
  return true;
}

namespace {

class MonotonicClock final : public SerialClock {
 public:
  uint64_t NowUs() override {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds and nanoseconds are folded into microseconds: 2 s and 500000 ns give 2000500.
    return uint64_t(ts.tv_sec) * 1000000u + uint64_t(ts.tv_nsec) / 1000u;
  }
  int Wait(int fd, short events, uint32_t timeout_us) override {
    pollfd p{fd, events, 0};
    // The timeout is split for ppoll: 1500000 us becomes 1 s and 500000000 ns.
    timespec ts{time_t(timeout_us / 1000000u), long(timeout_us % 1000000u) * 1000};
    int n = ppoll(&p, 1, &ts, nullptr);
    // A wait cut short by a signal reports 0, the same as a timeout.
    if (n < 0 && errno == EINTR) return 0;
    return n;
  }
};

}  // namespace

bool SerialParse(std::string_view device, SerialSettings* out) {
  size_t colon = device.find(':');
  // The colon must sit at index 4, so exactly one digit follows "COM": "COM1:..." gives number 1,
  // while "COM10:..." is refused.
  if (colon != 4 || device.substr(0, 3) != "COM" || !isdigit(static_cast<unsigned char>(device[3])))
    return false;
  SerialSettings s;
  s.number = static_cast<uint8_t>(device[3] - '0');
  std::string_view rest = device.substr(colon + 1);
  std::string_view speed = NextSetting(&rest);
  std::string_view a = NextSetting(&rest);
  std::string_view b = NextSetting(&rest);
  std::string_view stop = NextSetting(&rest);
  // Exactly four items are needed. A fifth leaves rest non-empty, a missing one leaves stop empty,
  // and either way the parse fails.
  if (!rest.empty() || !IsDigitText(speed) || !IsDigitText(stop) || stop.size() != 1) return false;
  s.speed = static_cast<uint32_t>(std::stoul(std::string(speed)));
  // Data bits are a digit, parity a letter: that tells the two orders apart.
  std::string_view bits = IsDigitText(a) ? a : b;
  std::string_view parity = IsDigitText(a) ? b : a;
  // For "9600,N,8,1", a is "N", which is not digits, so bits becomes "8" and parity "N".
  if (bits.size() != 1 || !IsDigitText(bits) || !ParityLetter(parity, &s.parity)) return false;
  s.data_bits = static_cast<uint8_t>(bits[0] - '0');
  // Any stop digit except 2 means one stop bit, so "9600,8,N,0" parses with one.
  s.stop_bits = stop[0] == '2' ? 2 : 1;
  *out = s;
  return true;
}

std::string SerialDefaultPath(uint8_t number) {
  // COM1 gives /dev/ttyS0 and COM4 gives /dev/ttyS3; COM0 also gives /dev/ttyS0.
  return "/dev/ttyS" + std::to_string(number > 0 ? number - 1 : 0);
}

SerialClock& RealSerialClock() {
  static MonotonicClock clock;  // stateless
  return clock;
}

Status SerialOpen(SerialTable& t, std::string_view device, std::string_view path, int* port) {
  SerialSettings s;
  if (!SerialParse(device, &s))
    return ErrReport(kNone, ValConcat("invalid serial settings: "_v, ValOf(device)), false);
  // The settings are first tried on a zeroed termios, before any tty is opened, so an unsupported
  // speed or data width fails without touching the device.
  termios probe{};
  if (!SerialTermios(s, &probe))
    return ErrReport(kNone, ValConcat("serial settings refused: "_v, ValOf(device)), false);
  int slot = 0;
  while (slot < kSerialPorts && t.ports[slot].fd >= 0) ++slot;
  if (slot == kSerialPorts)
    return ErrReport(kNone, ValConcat("no free serial port for "_v, ValOf(device)), false);
  std::string p(path);
  // O_NONBLOCK keeps open from waiting on the modem lines and lets reads return at once. O_NOCTTY
  // keeps the tty from becoming the engine's controlling terminal.
  int fd = open(p.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return ErrReport(kDeviceTimeout, ValOf(device), false);
  // Exclusive use: TIOCEXCL stops other opens of the tty, the lock stops programs that
  // share our privileges (the superuser passes TIOCEXCL).
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Each failure after open closes the descriptor, and the entry is filled only at the end, so a
    // failed open leaves the table as it was.
    close(fd);
    return ErrReport(kDeviceTimeout, ValConcat(ValOf(device), " (in use)"_v), false);
  }
  termios tio;
  // The new settings are applied over the tty's current attributes and take effect at once
  // (TCSANOW).
  if (ioctl(fd, TIOCEXCL) != 0 || tcgetattr(fd, &tio) != 0 || !SerialTermios(s, &tio) ||
      tcsetattr(fd, TCSANOW, &tio) != 0) {
    close(fd);
    return ErrReport(kNone, ValConcat("serial settings refused: "_v, ValOf(device)), false);
  }
  // DTR on and RTS off; a pseudo-terminal has no modem lines, which is no error.
  int dtr = TIOCM_DTR, rts = TIOCM_RTS;
  (void)ioctl(fd, TIOCMBIS, &dtr);
  (void)ioctl(fd, TIOCMBIC, &rts);
  (void)tcflush(fd, TCIOFLUSH);  // a fresh start: what was pending belongs to nobody
  t.ports[slot].fd = fd;
  t.ports[slot].device = std::string(device);
  *port = slot;
  return kOk;
}

Status SerialWrite(SerialTable& t, int port, Val bytes, uint32_t limit_ms, SerialClock& clock) {
  if (!ValidPort(t, port)) return kNone;
  if (Status st = ValCheck(bytes)) return st;
  // The limit is measured from here, over the whole write, not from the last progress.
  const uint64_t start = clock.NowUs();
  size_t done = 0;
  while (done < bytes.len) {
    // A write may take only part of the bytes. done advances by what was taken, and the rest is
    // written on the next turn.
    ssize_t n = write(t.ports[port].fd, bytes.ptr + done, bytes.len - done);
    if (n > 0) {
      done += size_t(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return ErrReport(kNone, ValOf(t.ports[port].device), false);
    } else if (clock.Wait(t.ports[port].fd, POLLOUT, kSerialStallMs * 1000u) == 0) {
      return ErrReport(kDeviceIoError, ValOf(t.ports[port].device), false);
    }
    // The limit is checked only while bytes remain, so a write that finishes late still succeeds.
    // A limit_ms of 500 allows 500000 us.
    if (limit_ms && done < bytes.len && clock.NowUs() - start > uint64_t(limit_ms) * 1000u)
      return ErrReport(kDeviceTimeout, ValOf(t.ports[port].device), false);
  }
  return kOk;
}

Status SerialRead(SerialTable& t, int port, int max, std::string* out) {
  out->clear();
  if (!ValidPort(t, port)) return kNone;
  // A max of -1 reads up to 384 bytes. A larger explicit max is read in buffer-sized chunks
  // through the loop.
  size_t want = max < 0 ? kSerialReadMax : size_t(max);
  char buf[kSerialReadMax];
  while (out->size() < want) {
    size_t chunk = std::min(want - out->size(), sizeof buf);
    ssize_t n = read(t.ports[port].fd, buf, chunk);
    if (n < 0 && errno == EINTR) continue;
    // The descriptor is non-blocking with VMIN and VTIME at 0, so an empty tty gives 0 or EAGAIN
    // and the loop stops with what it has.
    if (n <= 0) break;
    out->append(buf, size_t(n));
  }
  // A max of 0 reads nothing and reports kNone. With -1, any byte makes it kOk. With max 10 and 6
  // bytes read, it reports kNone and keeps the 6 in *out.
  if (out->empty() || (max >= 0 && out->size() < size_t(max))) return kNone;
  return kOk;
}

Status SerialReadBurst(SerialTable& t, int port, SerialClock& clock, std::string* out) {
  out->clear();
  if (!ValidPort(t, port)) return kNone;
  const uint64_t start = clock.NowUs();
  uint64_t last = start;
  std::string chunk;
  for (;;) {
    // room is never 0: the loop breaks once out reaches kSerialBurstMax, so each read asks for 1
    // to 384 bytes.
    int room = int(std::min<size_t>(kSerialReadMax, kSerialBurstMax - out->size()));
    (void)SerialRead(t, port, room, &chunk);  // what it brings is all that matters
    uint64_t now = clock.NowUs();
    if (!chunk.empty()) {
      out->append(chunk);
      last = now;
    } else if (out->empty()) {
      break;
    }
    if (out->size() >= kSerialBurstMax || now - start >= kSerialBurstLimitUs) break;
    if (chunk.empty() && now - last >= kSerialBurstGapUs) break;
    // This is the time left before the gap expires. With the last byte at 1000 us and now at 3000
    // us, the wait is 3000 us; right after new bytes it is the full 5000 us.
    uint64_t gap_left = kSerialBurstGapUs - std::min<uint64_t>(now - last, kSerialBurstGapUs);
    // A failing wait ends the burst with what has been collected so far.
    if (clock.Wait(t.ports[port].fd, POLLIN, uint32_t(gap_left)) < 0) break;
  }
  if (out->empty()) return kNone;
  return kOk;
}

int SerialPending(const SerialTable& t, int port) {
  int n = 0;
  // FIONREAD gives the size of the input queue. A failing ioctl reports 0, as a closed port does.
  if (!ValidPort(t, port) || ioctl(t.ports[port].fd, FIONREAD, &n) != 0) return 0;
  return n;
}

int SerialFd(const SerialTable& t, int port) {
  return ValidPort(t, port) ? t.ports[port].fd : -1;
}

void SerialClose(SerialTable& t, int port) {
  if (!ValidPort(t, port)) return;
  close(t.ports[port].fd);  // the lock goes with the descriptor
  // The entry goes back to fd -1 with an empty device, so SerialOpen's search finds it free again.
  t.ports[port] = SerialPort{};
}

void SerialCloseAll(SerialTable& t) {
  // SerialClose ignores free entries, so this also works on a partly used table.
  for (int i = 0; i < kSerialPorts; ++i) SerialClose(t, i);
}

}  // namespace orv::platform
