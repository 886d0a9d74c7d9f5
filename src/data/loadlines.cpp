// Records from lines of text.
#include "data/loadlines.h"

#include "core/scratch.h"
#include "data/datafile.h"

namespace orv {

Status DataFileLoadLines(uint16_t n, uint16_t input, LoadCounts* counts) {
  return EachTextLine(input, [&](const std::string& line) -> Status {
    ScratchScope scope;
    if (Status s = DataFileSetRecord(n, ValOf(line.substr(0, kMaxValLen)))) return s;
    Status s = DataFileInsert(n);
    // A duplicate key (status 6) is not an error here: it is counted, control falls through so
    // inserted counts it as well, and the load goes on.
    if (s == kDuplicateKey) ++counts->duplicates;
    else if (s) return s;
    ++counts->inserted;
    return kOk;
  });
}

}  // namespace orv
