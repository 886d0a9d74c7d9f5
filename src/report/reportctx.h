// The state of one running report, shared by the files of the engine: the template, the
// device, the record source (the current data file or a text file) and the flags of the
// template pass.
#ifndef ORVALE_REPORT_REPORTCTX_H
#define ORVALE_REPORT_REPORTCTX_H

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "core/val.h"
#include "report/device.h"
#include "report/report.h"
#include "report/template.h"

namespace orv {

// Flags of the report context.
enum : uint16_t {
  kCtxDetail = 0x10,
  kCtxOverflow = 0x20,
  kCtxEnd = 0x100,
  kCtxCancelled = 0x800,
};

// The _UPSTAT bit set while an accumulated result is built.
inline constexpr int16_t kUpStatBuilding = 4;

// A detail limit that never stops a section (a device without a page length).
inline constexpr int kNoLimit = INT_MAX;

struct ReportCtx {
  ReportEnv* env = nullptr;
  const ReportJob* job = nullptr;
  Device* dev = nullptr;
  std::vector<TemplateLine> lines;
  uint16_t flags = 0;
  uint16_t file = 0;     // the data file of the records; 0 for a text report
  uint16_t handle = 0;   // the text file of a text report
  std::string rec_cond;  // the record condition
  std::string last_key;  // records beyond it are not printed; empty: no bound
  std::string prog_mode;
  std::string aux;  // the texts AUXLOAD$ loaded, joined with ":"
  // The current record (or text line) has not been printed yet, and there is one.
  bool fresh = false;
  bool at_end = false;  // the last move found no further record
  int prev_row = 0;     // the previous template line's row, for relative lines
};

// The row a template line prints at: its own row, or for a conditional or relative line a
// row counted from the device. *skip when a conditional line's condition is false. 168
// when a relative row falls before the first line.
Status LineRow(ReportCtx* c, size_t index, int* row, bool* skip);
// Prints a template line at a row and column. With `fields`, an empty expression stands
// for the field of the current record with the part's number. 0, or the status that stops
// the report. Numbers of part i (0-based) are added to accumulator total_base + i when
// total_base is not negative.
Status PrintLine(ReportCtx* c, const TemplateLine& line, int row, int column, bool fields,
                 int total_base);
// The report's progress display after a record's first part; sets kCtxCancelled when the
// user cancels.
void ReportProgress(ReportCtx* c);

// One pass over the template: one document. 122 when cancelled.
Status TemplatePass(ReportCtx* c);

// Moves to the next record within the last key value that satisfies the record condition
// (the next line of a text report). 0 moved, 2 none, or a status of 122 or more.
Status NextRecord(ReportCtx* c);
// Whether the current record's key lies beyond the last key value (compared over the
// length of the last key value).
bool KeyBeyondLast(ReportCtx* c);

// The current record's value of the file's current key, pushed.
Val CurrentKeyValue(uint16_t file);

// An integer option of a line: its expression's value, or `fallback` when it is not given.
int LineInt(const TemplateLine& line, LineOption o, int fallback);

}  // namespace orv

#endif  // ORVALE_REPORT_REPORTCTX_H
