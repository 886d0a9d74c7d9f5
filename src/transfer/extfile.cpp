// The external file of a transfer.
#include "transfer/extfile.h"

#include "core/hostpath.h"
#include "core/paths.h"
#include "core/scratch.h"
#include "core/status.h"

namespace orv {

namespace {

// Each read asks for this many bytes, and writes are flushed once the buffer reaches it.
inline constexpr size_t kChunk = 1 << 16;

// The standard handle a name stands for, -1 for a file name.
int StandardHandle(Val name) {
  // "pipe" also means standard input. Standard handles are never owned, so Close and the
  // destructor leave them open.
  if (name.sv() == "stdin" || name.sv() == "pipe") return 0;
  if (name.sv() == "stdout") return 1;
  if (name.sv() == "stderr") return 2;
  return -1;
}

}  // namespace

ExternalFile::~ExternalFile() {
  // An abandoned file: whatever is buffered goes, and nobody waits for the outcome.
  if (owned_ && fd_ >= 0) (void)fs_->Close(fd_);
}

Status ExternalFile::Open(Val name, Val folder, bool reading, bool append) {
  reading_ = reading;
  name_ = name.str();
  int handle = StandardHandle(name);
  if (handle >= 0) {
    // owned_ stays false and size_ stays 0 for a standard handle.
    fd_ = handle;
    return kOk;
  }
  ScratchScope scope;
  std::string host;
  Val path = folder.empty() ? name : PathJoin(folder, name);
  if (Status st = HostPath(path, &host)) return ErrReport(st, path, true);
  unsigned mode =
      reading ? kFsRead : kFsWrite | kFsCreate | (append ? kFsAppend : unsigned(kFsTruncate));
  if (Status st = fs_->Open(host, mode, &fd_)) {
    // Resetting the handle keeps is_open() false after a failed open.
    fd_ = -1;
    return ErrReport(st, path, true);
  }
  owned_ = true;
  // When the size cannot be read, it is 0.
  if (reading && fs_->Size(fd_, &size_) != kOk) size_ = 0;
  return kOk;
}

Status ExternalFile::Fill() {
  // Bytes already consumed are dropped first, so at_ moves to 0. Callers keep their scan position
  // as an offset from at_ for this reason.
  if (at_ > 0) {
    buf_.erase(0, at_);
    at_ = 0;
  }
  size_t old = buf_.size();
  buf_.resize(old + kChunk);
  size_t got = 0;
  Status st = fs_->Read(fd_, buf_.data() + old, kChunk, &got);
  // The buffer keeps only the bytes actually read. End of file is set only by a zero-byte read
  // without error.
  buf_.resize(old + got);
  if (st) return st;
  if (got == 0) eof_ = true;
  return kOk;
}

Status ExternalFile::ReadLine(char delimiter, uint32_t limit, std::string* line, bool* got) {
  line->clear();
  *got = false;
  if (fd_ < 0) return kFileNotInit;
  // Where the reader stands in a column: line ends inside a quoted column belong to it; a
  // quote right after a closing one is a doubled quote, and the column goes on.
  enum { kStart, kBare, kQuoted, kAfterQuote } state = kStart;
  // The quote state starts anew for each line, from the first unread byte.
  size_t i = at_;
  for (;;) {
    for (; i < buf_.size(); ++i) {
      char c = buf_[i];
      if (state == kQuoted) {
        if (c == '"') state = kAfterQuote;
        continue;
      }
      // Outside a quoted column, a CR or LF ends the line.
      if (c == '\r' || c == '\n') break;
      // Without a delimiter, quotes mean nothing and every CR or LF ends the line.
      if (!delimiter) continue;
      // A blank at the start of a column keeps kStart, so a quote after leading blanks still opens
      // a quoted column. For example, in `a, "x<LF>y",b` the LF stays in the line.
      if (c == delimiter)
        state = kStart;
      else if (c == '"' && (state == kStart || state == kAfterQuote))
        state = kQuoted;
      else if (c != ' ' || state != kStart)
        state = kBare;
    }
    // The limit is checked after each scan pass, so an overlong line fails without waiting for its
    // end. The message names line line_ + 1.
    if (i - at_ > limit) {
      ScratchScope scope;
      return ErrReport(kStringTooLong,
                       ValFormat(200, "%s: line %llu is longer than %u bytes", name_.c_str(),
                                 static_cast<unsigned long long>(line_ + 1), limit),
                       true);
    }
    if (i < buf_.size()) {
      // A CR at the end of the buffer may be the first half of CR LF.
      if (buf_[i] == '\r' && i + 1 == buf_.size() && !eof_) {
        size_t off = i - at_;
        if (Status st = Fill()) return st;
        i = at_ + off;
        continue;
      }
      break;
    }
    // At end of file, the unread bytes with no line end are the last line.
    if (eof_) break;
    size_t off = i - at_;
    if (Status st = Fill()) return st;
    i = at_ + off;
  }
  // When nothing is left, *got stays false.
  if (i == at_ && i >= buf_.size()) return kOk;
  line->assign(buf_, at_, i - at_);
  if (i < buf_.size()) {
    // CR LF is consumed as one end; a lone CR or LF is a single byte.
    if (buf_[i] == '\r' && i + 1 < buf_.size() && buf_[i + 1] == '\n') ++i;
    ++i;
  }
  at_ = i;
  ++line_;
  *got = true;
  return kOk;
}

Status ExternalFile::ReadBlock(uint32_t n, std::string* out, bool* got) {
  out->clear();
  *got = false;
  if (fd_ < 0) return kFileNotInit;
  // The buffer is refilled until it holds n bytes or the file ends, so only the last block can be
  // shorter.
  while (buf_.size() - at_ < n && !eof_)
    if (Status st = Fill()) return st;
  size_t take = std::min<size_t>(n, buf_.size() - at_);
  if (take == 0) return kOk;
  out->assign(buf_, at_, take);
  at_ += take;
  // Blocks are counted like lines, so line() numbers records in both modes.
  ++line_;
  *got = true;
  return kOk;
}

Status ExternalFile::Flush() {
  size_t done = 0;
  while (done < buf_.size()) {
    size_t wrote = 0;
    Status st = fs_->Write(fd_, buf_.data() + done, buf_.size() - done, &wrote);
    // A failed write or one that makes no progress drops the whole buffer and reports kNone with
    // the file's name.
    if (st || wrote == 0) {
      buf_.clear();
      return ErrReport(kNone, ValOf(name_), true);
    }
    done += wrote;
  }
  buf_.clear();
  return kOk;
}

Status ExternalFile::Write(const char* p, size_t n) {
  if (fd_ < 0) return kFileNotInit;
  buf_.append(p, n);
  // Data builds up until the buffer holds at least 64 KiB, and then all of it is written.
  return buf_.size() >= kChunk ? Flush() : kOk;
}

Status ExternalFile::Close() {
  Status st = kOk;
  // Only files opened for writing flush, including the standard output handles.
  if (fd_ >= 0 && !reading_) st = Flush();
  if (owned_ && fd_ >= 0) {
    Status closed = fs_->Close(fd_);
    // A close failure is reported only when the flush succeeded, so the first error is the one
    // returned.
    if (!st && closed) st = ErrReport(kNone, ValOf(name_), true);
  }
  // After this, a second Close or the destructor does nothing.
  fd_ = -1;
  owned_ = false;
  return st;
}

}  // namespace orv
