// Records from lines of text: each line of an open text file becomes one record image, as
// the data-file tool's load does with standard input.
#ifndef ORVALE_DATA_LOADLINES_H
#define ORVALE_DATA_LOADLINES_H

#include <cstdint>
#include <string>
#include <vector>

#include "core/cp1252.h"
#include "core/files.h"
#include "core/status.h"
#include "core/val.h"

namespace orv {

// Calls fn(line) for each line of the open text file `input` from its position on; a line
// that is valid UTF-8 is given in CP1252, any other as it is. 0 at the end, else the first
// status other than 0 of reading a line (146 for one longer than a value) or of fn.
template <class Fn>
Status EachTextLine(uint16_t input, Fn fn) {
  std::vector<char> buf(size_t(kMaxValLen) + 1);
  for (;;) {
    size_t len = 0;
    Status st = FileReadLine(input, buf.data(), buf.size(), &len);
    if (st == kNone) return kOk;
    if (st) return st;
    std::string line(buf.data(), len);
    std::string cp;
    if (Utf8ToCp1252(line, &cp)) line = cp;
    if (Status s = fn(line)) return s;
  }
}

struct LoadCounts {
  unsigned inserted = 0;    // records inserted, those with a duplicate key included
  unsigned duplicates = 0;  // records inserted whose key the file held already
};

// Inserts each line of `input` (see EachTextLine) into the open data file n as a record
// image, blank-padded or cut to the record length. 0, or the first status of reading a line
// or of an insert other than 6 (a duplicate key, which is counted).
Status DataFileLoadLines(uint16_t n, uint16_t input, LoadCounts* counts);

}  // namespace orv

#endif  // ORVALE_DATA_LOADLINES_H
