// One pass over a template: lines printed in turn, detail sections repeated for the
// records, and page overflow that prints the page's closing and heading lines before a
// section goes on.
#include <string>

#include "core/files.h"
#include "core/scratch.h"
#include "core/status.h"
#include "data/datafile.h"
#include "data/fields.h"
#include "expr/execute.h"
#include "expr/sysvars.h"
#include "report/reportctx.h"

namespace orv {
namespace {

std::string Joined(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return "(" + a + ")&&(" + b + ")";
}

// A condition of a line, 1 or 0 (or a status of 122 or more); `fallback` when not given.
Status LineCondition(const TemplateLine& l, LineOption o, Status fallback) {
  if (!l.Has(o)) return fallback;
  ScratchScope scope;
  return EvalCondition(ValOf(l.Option(o)));
}

int TotalBase(const TemplateLine& l) {
  return LineInt(l, kOptTotalBase, -1);
}

// The last row detail records of the section at `d` may use.
int DetailLimit(ReportCtx* c, size_t d) {
  const TemplateLine& l = c->lines[d];
  int lp = c->dev->lp;
  if (l.Has(kOptMaxLine)) {
    int m = LineInt(l, kOptMaxLine, 0);
    if (m >= 0) return m;
    // Counted back from the page length; without one there is no page to count from.
    return lp ? std::max(1, lp + m) : kNoLimit;
  }
  for (size_t k = d + 1; k < c->lines.size(); ++k)
    if (c->lines[k].marker == kMarkFooter && c->lines[k].row > 0)
      return std::max(1, c->lines[k].row - 2);
  return lp ? std::max(1, lp - 3) : kNoLimit;
}

// The end of the detail block that starts at `d`: the detail lines that follow it directly.
size_t BlockEnd(const ReportCtx* c, size_t d) {
  size_t e = d + 1;
  while (e < c->lines.size() && c->lines[e].marker == kMarkDetail && c->lines[e].row != 0) ++e;
  return e;
}

// Where a detail section resumes after page overflow.
struct Resume {
  size_t line = 0;
  int row = 0;
  bool here = false;  // resume at `line` and `row` on the same page (CONTINUE%)
};

// Prints the lines that close a page and the heading of the next one, walking the template
// from the line after `d` round to it. A printed line with CONTINUE% ends the walk early
// when the device is still above its row.
Status Overflow(ReportCtx* c, size_t d, Resume* resume) {
  c->flags |= kCtxOverflow;
  size_t n = c->lines.size();
  c->prev_row = c->lines[d].row;
  resume->here = false;
  Status st = 0;
  for (size_t k = d + 1;; ++k) {
    if (k >= n) k = 0;
    if (k == d) break;
    const TemplateLine& l = c->lines[k];
    if (k > d) {
      int limit = LineInt(l, kOptMaxLine, c->dev->lp ? c->dev->lp : kNoLimit);
      if (limit < 0) limit += c->dev->lp;
      if (!l.doubled || int(c->dev->line) >= limit) continue;
    }
    int row;
    bool skip;
    if ((st = LineRow(c, k, &row, &skip))) break;
    c->prev_row = l.row;
    if (skip) continue;
    if ((st = PrintLine(c, l, row, l.column, false, -1))) break;
    if (!l.Has(kOptContinue)) continue;
    ScratchScope scope;
    const std::string& opt = l.Option(kOptContinue);
    size_t colon = opt.find(':');
    int rows = int(EvalInteger(ValOf(opt.substr(0, colon))));
    int back = colon == opt.npos ? 0 : int(EvalInteger(ValOf(opt.substr(colon + 1))));
    if (rows < 0) rows += c->dev->lp;
    if (int(c->dev->line) >= rows) continue;
    // The (back + 1)-th detail line above this one is where the section goes on.
    int seen = 0;
    size_t j = k;
    while (j > 0 && seen <= back)
      if (c->lines[--j].marker == kMarkDetail) ++seen;
    if (seen <= back)
      return ErrReport(kProcedureExec, ValOf("CONTINUE% " + opt + ": no detail line to resume"),
                       false);
    resume->here = true;
    resume->line = j;
    resume->row = int(c->dev->line) + LineInt(c->lines[j], kOptLineStep, c->dev->st);
    break;
  }
  c->flags &= uint16_t(~kCtxOverflow);
  return st;
}

// The detail section whose first line is `d`, printed at `row`; *next is the template line
// after the section.
Status DetailSection(ReportCtx* c, size_t d, int row, size_t* next) {
  c->flags |= kCtxDetail;
  size_t e = BlockEnd(c, d);
  int cur = row;
  bool first = true;          // the next record prints at `cur` itself
  bool printed = false;       // something was printed in this section
  bool page_printed = false;  // ... on this page since the section began or went on
  bool overflowed = false;    // the section went on to a new page
  Status st = 0;
  for (;;) {
    const TemplateLine& l = c->lines[d];
    int step = LineInt(l, kOptLineStep, c->dev->st);
    int limit = DetailLimit(c, d);
    bool fits = true;
    ScratchScope scope;
    st = EvalCondition(ValOf(Joined(c->rec_cond, l.Has(kOptCond) ? l.Option(kOptCond) : "")));
    if (st >= kCancelled) break;
    if (st == 1) {
      int at = (first ? cur : cur + step) + LineInt(l, kOptExtraStep, 0);
      if (at > limit) {
        // A record that does not fit even on a fresh page would overflow for ever.
        if (!page_printed && overflowed) {
          st = ErrReport(kDataOutBound,
                         ValOf("detail row " + std::to_string(at) +
                               " lies beyond the detail limit " + std::to_string(limit)),
                         false);
          break;
        }
        fits = false;
      } else {
        cur = at;
        if ((st = PrintLine(c, l, cur, l.column, true, TotalBase(l)))) break;
        for (size_t k = d + 1; k < e; ++k) {
          cur += LineInt(c->lines[k], kOptLineStep, step);
          if ((st = PrintLine(c, c->lines[k], cur, c->lines[k].column, true,
                              TotalBase(c->lines[k]))))
            break;
        }
        if (st) break;
        first = false;
        printed = page_printed = true;
        c->fresh = false;
      }
    }
    st = 0;
    if (c->flags & kCtxCancelled) break;
    if (fits) {
      // The next record: ATEND$ decides, or the move within the limits. While an
      // accumulated result is built the records are the ones the pass made: the default is
      // a plain move of the current file.
      bool building = (SysGet(kSysUpStat) & kUpStatBuilding) != 0;
      if (l.Has(kOptAtEnd) || building) {
        ScratchScope at_end;
        st = l.Has(kOptAtEnd) ? LineCondition(l, kOptAtEnd, 1)
                              : EvalCondition("StatMove('NEXT')==0"_v);
        if (st >= kCancelled) break;
        bool more = st == 1;
        st = 0;
        if (!more) {
          c->at_end = true;
          break;
        }
      } else {
        st = NextRecord(c);
        if (st >= kCancelled) break;
        if (st) {
          st = 0;
          c->at_end = true;
          break;
        }
      }
      c->fresh = true;
      Status brk = l.Has(kOptBrkEnd) ? LineCondition(l, kOptBrkEnd, 0) : Status(KeyBeyondLast(c));
      if (brk >= kCancelled) {
        st = brk;
        break;
      }
      if (brk == 1) break;  // group end: the record moved to starts the next document
      Status pb = LineCondition(l, kOptBreak, 0);
      if (pb >= kCancelled) {
        st = pb;
        break;
      }
      if (!((pb == 1 && printed) || cur >= limit)) continue;
    }
    Resume r;
    if ((st = Overflow(c, d, &r))) break;
    overflowed = true;
    page_printed = false;
    first = true;
    if (r.here) {
      d = r.line;
      e = BlockEnd(c, d);
      cur = r.row;
    } else {
      c->prev_row = d > 0 ? c->lines[d - 1].row : 0;
      bool skip;
      if ((st = LineRow(c, d, &cur, &skip))) break;
    }
  }
  c->flags &= uint16_t(~kCtxDetail);
  *next = e;
  return st;
}

}  // namespace

bool KeyBeyondLast(ReportCtx* c) {
  if (!c->file || c->last_key.empty()) return false;
  ScratchScope scope;
  Val key = CurrentKeyValue(c->file);
  if (!key.ok()) return false;
  std::string_view k = key.sv().substr(0, c->last_key.size());
  return k.compare(c->last_key) > 0;
}

Status NextRecord(ReportCtx* c) {
  if (!c->file) {
    if (!c->handle) return kEndOfFile;
    ScratchScope scope;
    Val line;
    Status st = FileReadLineValue(c->handle, &line);
    if (st == kNone) return kEndOfFile;
    if (st) return st;
    return SysTextSet(kSysLText, line) ? Status(kEndOfFile) : Status(0);
  }
  ScratchScope scope;
  return DataFileScan(c->file, kMoveNext | 0x80, ValOf(c->rec_cond), ValOf(c->last_key), nullptr);
}

Status TemplatePass(ReportCtx* c) {
  c->flags &= uint16_t(~(kCtxEnd | kCtxDetail | kCtxOverflow));
  if (c->dev->env->mirror)
    if (Status st = c->dev->env->mirror(*c->dev)) return st;
  c->prev_row = 0;
  Status st = 0;
  size_t i = 0;
  while (i < c->lines.size()) {
    const TemplateLine& l = c->lines[i];
    int row;
    bool skip;
    if ((st = LineRow(c, i, &row, &skip))) return st;
    c->prev_row = l.row;
    if (skip) {
      ++i;
      continue;
    }
    if (l.marker == kMarkDetail) {
      size_t next;
      st = DetailSection(c, i, row, &next);
      c->prev_row = c->lines[next - 1].row;
      i = next;
    } else {
      st = PrintLine(c, l, row, l.column, false, TotalBase(l));
      ++i;
    }
    if (st) return st;
    if (c->flags & kCtxCancelled) return kCancelled;
  }
  c->flags |= kCtxEnd;
  // Every document starts on a new page.
  return DeviceMoveTo(c->dev, 1, 1);
}

}  // namespace orv
