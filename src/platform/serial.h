// Serial ports: a printer or a barcode scanner on a tty (/dev/ttyS0, /dev/ttyUSB0, ...), in
// raw mode with the speed and framing of a serial device string "COMn:speed,8,N,1".
//
// Ports live in a table of four that the caller owns (the engine keeps one for the whole
// run). Reads never block; writes and bursts wait through a SerialClock, so that tests can
// drive time themselves.
#ifndef ORVALE_PLATFORM_SERIAL_H
#define ORVALE_PLATFORM_SERIAL_H

#include <termios.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/val.h"

namespace orv::platform {

inline constexpr int kSerialPorts = 4;
// What one read takes at most, and the most a burst collects (a device that never pauses
// cannot keep a burst going).
inline constexpr uint16_t kSerialReadMax = 384;
inline constexpr size_t kSerialBurstMax = size_t(kSerialReadMax) * 16;
// A burst ends this long after its last byte, or at the latest this long after it began.
inline constexpr uint32_t kSerialBurstGapUs = 5000;
inline constexpr uint32_t kSerialBurstLimitUs = 1000000;
// A write that makes no progress for this long fails with 172.
inline constexpr uint32_t kSerialStallMs = 100;

// A serial device string taken apart. Parity is one of 'E', 'M', 'N', 'O', 'S'.
struct SerialSettings {
  uint8_t number = 0;  // n of COMn
  uint32_t speed = 0;
  uint8_t data_bits = 8;
  char parity = 'N';
  uint8_t stop_bits = 1;
};

// Parses "COMn:speed,data,parity,stop". The settings after the speed are read in either
// order the engine writes them: data bits, parity, stop bits ("9600,8,N,1") or parity, data
// bits, stop bits ("9600,N,8,1"). Parity letters in any case; stop bits 2 mean two, any other
// digit one. False for anything else.
bool SerialParse(std::string_view device, SerialSettings* out);

// The settings of `s` applied to `tio` (raw mode, speed, framing, no flow control); false
// when termios cannot express them.
bool SerialTermios(const SerialSettings& s, termios* tio);

// The tty a port opens when no path is configured for it: /dev/ttyS<n-1>.
std::string SerialDefaultPath(uint8_t number);

// Time for the waiting parts, in microseconds. The real one reads CLOCK_MONOTONIC and waits
// with poll(2); a test's may advance a virtual clock and feed the other end of a pty.
class SerialClock {
 public:
  virtual ~SerialClock() = default;
  virtual uint64_t NowUs() = 0;
  // Waits until `fd` is ready for `events` (poll(2) bits) or `timeout_us` passed. >0 ready,
  // 0 timed out, <0 failed.
  virtual int Wait(int fd, short events, uint32_t timeout_us) = 0;
};
SerialClock& RealSerialClock();

struct SerialPort {
  int fd = -1;
  std::string device;  // the device string it was opened with, for messages
};

struct SerialTable {
  SerialPort ports[kSerialPorts];
};

// Opens the tty at `path` for `device` (a serial device string) in the first free entry:
// exclusive (TIOCEXCL and an advisory lock, so a second program cannot share it), raw, with
// the device string's speed and framing, DTR on and RTS off where the device has those lines,
// no flow control, pending input and output dropped. `*port` gets the entry (0 to 3).
// Fails with 0xFFFF when no entry is free or the string or settings are refused, and with 171
// (device string as detail) when the tty cannot be opened or is in use.
Status SerialOpen(SerialTable& t, std::string_view device, std::string_view path, int* port);

// Writes all of `bytes`. 172 when a wait of kSerialStallMs brings no progress, 171 when the
// whole write takes longer than `limit_ms` (0: no limit), 0xFFFF when the tty fails.
Status SerialWrite(SerialTable& t, int port, Val bytes, uint32_t limit_ms, SerialClock& clock);

// What has arrived, up to `max` bytes (-1: up to kSerialReadMax), without waiting. 0xFFFF
// when nothing arrived, or fewer than an explicit `max`; what did arrive is in `*out`.
Status SerialRead(SerialTable& t, int port, int max, std::string* out);

// A burst of input, as a scanner sends a code: reads while bytes keep coming and ends
// kSerialBurstGapUs after the last one, or when nothing came at all, or at the bounds above.
Status SerialReadBurst(SerialTable& t, int port, SerialClock& clock, std::string* out);

// Bytes waiting to be read (0 when the port is not open or cannot tell).
int SerialPending(const SerialTable& t, int port);

// The descriptor of an open port, for a wait that watches it (-1 when not open).
int SerialFd(const SerialTable& t, int port);

// Closes the port and frees its entry; closing a free entry does nothing.
void SerialClose(SerialTable& t, int port);
void SerialCloseAll(SerialTable& t);

}  // namespace orv::platform

#endif  // ORVALE_PLATFORM_SERIAL_H
