// Printing one template line: the row it goes to, the width it holds, each "|" part
// through its mask with the value of its expression, accumulators and progress.
#include <string>

#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/expand.h"
#include "data/fields.h"
#include "expr/arrays.h"
#include "expr/eval.h"
#include "expr/execute.h"
#include "expr/fixed.h"
#include "expr/masks.h"
#include "expr/numtext.h"
#include "expr/state.h"
#include "expr/sysvars.h"
#include "report/reportctx.h"

namespace orv {
namespace {

constexpr Val kAccumArray = "_#("_v;
// Elements of the accumulator array made by the first total of a report.
constexpr int32_t kAccumSize = 256;

// A line's WD holds while the line prints and for that line only: the device width and
// _DEVWID come back afterwards.
class LineWidth {
 public:
  LineWidth(Device* d, int wd) : d_(d), saved_(d->wd), saved_var_(SysGet(kSysDevWid)) {
    if (wd <= 0) return;
    active_ = true;
    d_->wd = uint16_t(wd > 0xFFFF ? 0xFFFF : wd);
    (void)SysSet(kSysDevWid, d_->wd);  // _DEVWID holds any 16-bit width
  }
  ~LineWidth() {
    if (!active_) return;
    d_->wd = saved_;
    (void)SysSet(kSysDevWid, saved_var_);  // the value it held before
  }
  LineWidth(const LineWidth&) = delete;
  LineWidth& operator=(const LineWidth&) = delete;

 private:
  Device* d_;
  uint16_t saved_;
  int16_t saved_var_;
  bool active_ = false;
};

// The mask of a part: ",.#" takes _DX decimals (_PRECIS when _DX is 0), brackets are
// expanded, and type-and-width masks and the decimal shorthand are written out. Pushed.
Val PrepareMask(std::string_view part) {
  ScratchScope scope;
  std::string mask(part);
  size_t dx = mask.find(",.#");
  if (dx != mask.npos) {
    int n = SysGet(kSysDX);
    if (n == 0) n = g_expr.precis;
    mask.replace(dx + 2, 1, std::to_string(n));
  }
  Val m = ValOf(mask);
  if (mask.find('[') != mask.npos) {
    m = TextExpand(m, kExpandPlainBrackets | kExpandNames | kExpandEmptyNumber, Val());
    if (!m.ok()) return scope.Return(m);
  }
  // Blanks after a type-and-width mask (the last column of a defined report) stay blanks.
  Val core = TextTrim(m, kTrimEnd);
  if (core.len == m.len || core.len == 0) return scope.Return(ExpandMask(m));
  return scope.Return(ValConcat(ExpandMask(core), ValTail(m, core.len)));
}

Status Accumulate(int32_t element, int64_t amount) {
  if (!ArrayFind(kAccumArray)) {
    int32_t size = std::max(element, kAccumSize);
    if (Status st = ArrayDim(kAccumArray, &size, 1, Val())) return st;
  }
  return ArrayAdd(kAccumArray, &element, 1, amount);
}

// The text of part `i` (0-based) with the value of `expr`. 0 with *out pushed, or the
// status that stops the report.
Status PartText(std::string_view part, const std::string& expr, int total_base, int i, Val* out) {
  Val mask = PrepareMask(part);
  if (Status st = ValCheck(mask)) return st;
  uint16_t mark = ScratchMark();
  Status st = Evaluate(ValOf(expr));
  if (st >= kSerious) return st;
  if (st >= kCancelled) {
    // An outcome rather than a result: the part shows its own text through itself.
    ScratchRelease(mark);
    *out = ApplyMask(mask, ValOf(part), kMaskAuto);
    return ValCheck(*out);
  }
  Val value = ScratchTop();
  if (st == kResultNumber) {
    int64_t v = NumberOf(value);
    if (total_base >= 0)
      if (Status a = Accumulate(total_base + i, v)) return a;
    *out = ApplyMask(mask, NumberToText(v, g_expr.precis), kMaskAuto);
  } else if (value.len == 0 && mask.len && (mask.ptr[0] == '#' || mask.ptr[0] == '0')) {
    *out = ValRepeat(" "_v, uint16_t(part.size()));  // an empty number takes the part's room
  } else {
    *out = ApplyMask(mask, value, kMaskAuto);
  }
  return ValCheck(*out);
}

}  // namespace

int LineInt(const TemplateLine& line, LineOption o, int fallback) {
  if (!line.Has(o)) return fallback;
  ScratchScope scope;
  return int(EvalNumber(ValOf(line.Option(o))) / ScaleOf(g_expr.precis));
}

Status LineRow(ReportCtx* c, size_t index, int* row, bool* skip) {
  const TemplateLine& l = c->lines[index];
  *skip = false;
  *row = l.row;
  int offset;
  if (l.row == 0) {
    ScratchScope scope;
    Status st = EvalCondition(ValOf(l.condition));
    if (st >= kCancelled) return st;
    if (st == 0) {
      *skip = true;
      return 0;
    }
    offset = c->dev->st;
  } else if (l.marker == kMarkRelative) {
    offset = l.row - c->prev_row;
  } else {
    return 0;
  }
  *row = int(c->dev->line) + offset - (c->dev->column == 1 ? c->dev->st : 0);
  if (*row < 1)
    return ErrReport(kDataOutBound,
                     ValOf("relative template line " + std::to_string(index + 1) +
                           " goes back before the first line of the page"),
                     false);
  return 0;
}

Val CurrentKeyValue(uint16_t file) {
  Status st;
  DataFile* f = DataFileOpened(file, &st);
  if (!f) return ValError(st);
  return DataFileKeyValue(file, f->current_key, kCurrent);
}

void ReportProgress(ReportCtx* c) {
  if (!c->env->progress || c->prog_mode == "NONE") return;
  ScratchScope scope;
  Status st;
  if (c->prog_mode == "PROGRESS") {
    st = c->env->progress(std::string_view(), true);
  } else if (!c->prog_mode.empty()) {
    Val v = EvalText(ValOf(c->prog_mode));
    st = c->env->progress(v.ok() ? v.sv() : std::string_view(), false);
  } else if (c->file) {
    Val key = CurrentKeyValue(c->file);
    st = c->env->progress(key.ok() ? key.sv() : std::string_view(), false);
  } else {
    st = c->env->progress(SysTextGet(kSysLText).sv(), false);
  }
  if (st == kCancelled) c->flags |= kCtxCancelled;
}

Status PrintLine(ReportCtx* c, const TemplateLine& line, int row, int column, bool fields,
                 int total_base) {
  LineWidth width(c->dev, LineInt(line, kOptWidth, 0));
  if (row > 0xFFFF || column > 0xFFFF) return ErrReport(kDataOutBound, ValOf(line.text), false);
  if (Status st = DeviceMoveTo(c->dev, uint16_t(row), uint16_t(column))) return st;
  std::string_view text = line.text;
  uint16_t fields_count = fields && c->file ? DictFieldCount(c->file) : 0;
  // The parts go to the device in one write, one blank between them.
  std::string joined;
  for (int i = 0;; ++i) {
    size_t bar = text.find('|');
    std::string_view part = text.substr(0, bar);
    ScratchScope scope;
    std::string expr = size_t(i) < line.exprs.size() ? line.exprs[size_t(i)] : std::string();
    if (expr.empty() && i < fields_count) expr = DictFieldRef(c->file, i + 1).str();
    Val out = ValOf(part);
    if (!expr.empty())
      if (Status st = PartText(part, expr, total_base, i, &out))
        return st >= kSerious ? ErrReport(st, ValOf(expr), true) : st;
    if (i > 0) joined += ' ';
    joined.append(out.sv());
    if (i == 0 && fields) ReportProgress(c);
    if (bar == text.npos) break;
    text.remove_prefix(bar + 1);
  }
  if (Status st = DeviceWrite(c->dev, joined)) return st;
  return 0;
}

}  // namespace orv
