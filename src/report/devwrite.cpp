// Writing to an open device and moving its position.
#include <algorithm>

#include "report/device.h"

namespace orv {
namespace {

Status NewLine(Device* d) {
  Status st = d->pdf ? d->pdf->LineEnd() : d->pages ? d->pages->LineEnd() : DeviceSend(d, "\r\n");
  if (st) return st;
  d->column = 1;
  if (d->line < 0xFFFF) ++d->line;
  if (d->lp && d->line > d->lp) {
    d->line = 1;
    if (d->page < 0xFFFF) ++d->page;
    if (d->pdf) d->pdf->PageBreak();
  }
  return d->env->mirror ? d->env->mirror(*d) : Status(0);
}

// Writes text holding no line end, cutting it at the width.
Status WritePart(Device* d, std::string_view text) {
  for (;;) {
    size_t room = d->wd && d->column <= d->wd ? size_t(d->wd - d->column + 1) : text.size();
    std::string_view now = text.substr(0, std::min(room, text.size()));
    // Documents read the printer codes themselves.
    bool document = d->pdf || d->pages;
    Status st = DeviceSend(d, document ? std::string(now) : DeviceBytes(now, d->kind, d->rec));
    if (st) return st;
    d->column = static_cast<uint16_t>(std::min<size_t>(0xFFFF, d->column + now.size()));
    text.remove_prefix(now.size());
    if (text.empty()) break;
    if ((st = NewLine(d))) return st;
  }
  return d->env->mirror ? d->env->mirror(*d) : Status(0);
}

// Sends to a serial port within the write's deadline (a whole write, or this send alone).
Status SerialSend(Device* d, std::string_view bytes) {
  platform::SerialClock& clock = *d->env->serial_clock;
  uint64_t deadline = d->deadline_us ? d->deadline_us : clock.NowUs() + kSerialWriteLimitMs * 1000u;
  // Values hold at most 65535 bytes.
  for (size_t at = 0; at < bytes.size(); at += 0xFFFF) {
    uint64_t now = clock.NowUs();
    if (now >= deadline) return 171;
    uint32_t limit = static_cast<uint32_t>((deadline - now + 999) / 1000);
    Val part = ValOf(bytes.substr(at, 0xFFFF));
    if (Status st = platform::SerialWrite(*d->env->serial, d->port, part, limit, clock)) return st;
  }
  return 0;
}

// A serial device's write or move must end within kSerialWriteLimitMs of its start.
class WriteDeadline {
 public:
  explicit WriteDeadline(Device* d) : d_(d) {
    if (d->port >= 0) d->deadline_us = d->env->serial_clock->NowUs() + kSerialWriteLimitMs * 1000u;
  }
  ~WriteDeadline() { d_->deadline_us = 0; }

 private:
  Device* d_;
};

}  // namespace

Status DeviceSend(Device* d, std::string_view bytes) {
  if (d->pdf) {
    d->pdf->Text(bytes);
    return 0;
  }
  if (d->pages) return d->pages->Text(bytes);
  if (bytes.empty()) return 0;
  Status st = 0;
  if (d->port >= 0) {
    st = SerialSend(d, bytes);
  } else if (d->spool) {
    st = d->spool->Write(bytes);
  } else {
    size_t done = 0;
    st = d->env->fs->WriteAt(d->file.fd(), 0, bytes.data(), bytes.size(), &done);
  }
  if (st) d->env->detail = d->name;
  return st;
}

Status DeviceWrite(Device* d, std::string_view text) {
  WriteDeadline deadline(d);
  // Procedures may have changed the page size since the last write.
  if (d->env->page_size) d->env->page_size(&d->lp, &d->wd);
  Status st = 0;
  for (;;) {
    size_t end = text.find("\r\n");
    if ((st = WritePart(d, text.substr(0, end)))) break;
    if (end == std::string_view::npos) break;
    if ((st = NewLine(d))) break;
    text.remove_prefix(end + 2);
  }
  d->status = st;
  return st;
}

Status DeviceMoveTo(Device* d, uint16_t line, uint16_t column) {
  WriteDeadline deadline(d);
  if (d->env->page_size) d->env->page_size(&d->lp, &d->wd);
  if (column == 0) column = 1;
  if (line == 0) line = 1;
  if (d->lp && line > d->lp) {
    return DeviceMoveTo(d, static_cast<uint16_t>(line - d->lp), d->wd ? d->wd : column);
  }
  if (d->wd && column > d->wd) {
    uint16_t next = d->line < 0xFFFF ? static_cast<uint16_t>(d->line + 1) : d->line;
    return DeviceMoveTo(d, next, static_cast<uint16_t>(column - d->wd));
  }
  Status st = 0;
  // With LP set the lines wrap at the page end, so at most LP line ends reach any line.
  if (d->lp) {
    while (d->line != line)
      if ((st = NewLine(d))) return st;
  } else {
    while (d->line < line)
      if ((st = NewLine(d))) return st;
  }
  if (column < d->column && (st = NewLine(d))) return st;
  if (column > d->column) st = WritePart(d, std::string(column - d->column, ' '));
  return st;
}

}  // namespace orv
