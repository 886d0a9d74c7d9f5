// Fuzz target: the line reader, on a file and on standard input, and `orvale-db load` input
// (each line of standard input inserted as one record).
//
// Input: byte 0 picks the line buffer's size; the rest is the text. The text is read line by
// line from a file, then from standard input, then loaded into a data file (fixed
// dictionary: CODE N 6, NAME A 30, AMOUNT 2 12; key 1 CODE, key 2 NAME) opened exclusively.
// Each input runs over a fresh engine on the in-memory file system. Beyond the sanitizers
// the target checks: a line holds no line end and never more than the buffer; a line too
// long leaves the position where it was, and is then read whole as a value; the lines of the
// file and of standard input are the same; the lines read add up to no more than the text; the
// loaded file holds as many records as were inserted and passes the store check after closing;
// nothing leaks.
//
// Statuses dropped with (void) are dropped on purpose: the input may make any of those calls
// fail, and the target looks for crashes and broken invariants, not for failures.
#include <cstdint>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/status.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/loadlines.h"
#include "data_steps.h"
#include "harness.h"

namespace {

using namespace orv;

constexpr char kDictionary[] =
    "01**00ledger\r\n"
    "01       006 NCODE\r\n"
    "01       030 ANAME\r\n"
    "01       012 2AMOUNT\r\n"
    "31<0001006\r\n"
    "31<0007030\r\n";

// The lines of open file n read with a buffer of `size` bytes; a line that does not fit is
// read as a value instead.
std::vector<std::string> ReadLines(uint16_t n, size_t size, size_t text_len) {
  std::vector<std::string> lines;
  std::vector<char> buf(size);
  size_t total = 0;
  for (;;) {
    uint64_t before = 0, after = 0;
    bool stream = n == kStdIn;
    if (!stream) CHECK(FileTell64(n, &before) == 0);
    size_t len = 0;
    Status st = FileReadLine(n, buf.data(), buf.size(), &len);
    if (st == kNone) break;
    if (st == kStringTooLong) {
      if (!stream) CHECK(FileTell64(n, &after) == 0 && after == before);
      ScratchScope scope;
      Val line;
      st = FileReadLineValue(n, &line);
      if (st == kNone) break;
      if (st) return lines;
      lines.push_back(line.str());
    } else {
      CHECK(st == 0);
      CHECK(len <= size);
      lines.emplace_back(buf.data(), len);
    }
    const std::string& l = lines.back();
    CHECK(l.find_first_of("\r\n") == std::string::npos);
    total += l.size();
    CHECK(total + lines.size() - 1 <= text_len);
    CHECK(lines.size() <= text_len + 1);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 32768) return 0;
  FuzzEngine engine(256);
  FuzzData data_layer;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t buf_size = 1 + data[0] % 80;
  engine.fs.Put("/app/in.txt", text);
  engine.fs.Put("/app/AADICC.DAT", kDictionary);

  uint16_t n = FileOpen("in.txt"_v, kOpenReadOnly);
  CHECK(n < kOpenFiles);
  std::vector<std::string> from_file = ReadLines(n, buf_size, text.size());
  CHECK(FileClose(n) == 0);
  engine.fs.SetInput(text);
  std::vector<std::string> from_input = ReadLines(kStdIn, buf_size, text.size());
  CHECK(from_input == from_file);

  CHECK(DictLoad(""_v, "AA"_v, ""_v) == 0);
  engine.fs.SetInput(text);
  if (DataFileOpen(1, kModeExclusive) == 0) {
    LoadCounts counts;
    (void)DataFileLoadLines(1, kStdIn, &counts);
    CHECK(counts.duplicates <= counts.inserted && counts.inserted <= from_file.size());
    uint32_t records = 0;
    CHECK(DataFileCount(1, Val(), Val(), Val(), &records) == 0);
    CHECK(records == counts.inserted);
    if (DataFileClose(1) == 0) FuzzCheckClosed(1);
  }
  return 0;
}
