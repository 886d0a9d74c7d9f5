// The external side of a transfer: a named file (joined to TARPATH$), or the standard
// handles "stdin", "stdout", "stderr" and "pipe" (the standard input). Reads come in
// records (lines, or fixed-length record images) and writes are buffered.
#ifndef ORVALE_TRANSFER_EXTFILE_H
#define ORVALE_TRANSFER_EXTFILE_H

#include <cstdint>
#include <string>

#include "core/fs.h"
#include "core/val.h"

namespace orv {

class ExternalFile {
 public:
  explicit ExternalFile(Fs* fs) : fs_(fs) {}
  ~ExternalFile();
  ExternalFile(const ExternalFile&) = delete;
  ExternalFile& operator=(const ExternalFile&) = delete;

  // Opens `name` in `folder` (empty: the current folder): for reading, or for writing
  // (created or truncated, or appended to with `append`). The status of the open, with the
  // name as detail.
  Status Open(Val name, Val folder, bool reading, bool append);
  // The next line, without its end (CR LF, CR or LF). With a `delimiter` (not NUL), line
  // ends inside a quoted column (one that begins with a double quote, after blanks) belong
  // to the line, so that a quoted text may hold them. *got is false at the end of the
  // file. A line longer than `limit` is an error (146) naming the line.
  Status ReadLine(char delimiter, uint32_t limit, std::string* line, bool* got);
  // The next `n` bytes; *got is false at the end of the file. A shorter piece at the end is
  // returned as it is.
  Status ReadBlock(uint32_t n, std::string* out, bool* got);
  // Buffered; a write that the file does not take whole gives 0xFFFF.
  Status Write(const char* p, size_t n);
  Status Write(const std::string& s) { return Write(s.data(), s.size()); }
  // Writes what is buffered and closes (the standard handles stay open).
  Status Close();
  bool is_open() const { return fd_ >= 0; }
  // The size of a named file opened for reading (0 for the standard handles).
  uint64_t size() const { return size_; }
  // The number of the line last read, from 1.
  uint64_t line() const { return line_; }
  const std::string& name() const { return name_; }

 private:
  Status Fill();
  Status Flush();

  Fs* fs_;
  int fd_ = -1;
  bool owned_ = false;
  bool reading_ = false;
  std::string name_;
  std::string buf_;
  size_t at_ = 0;
  bool eof_ = false;
  uint64_t size_ = 0;
  uint64_t line_ = 0;
};

}  // namespace orv

#endif  // ORVALE_TRANSFER_EXTFILE_H
