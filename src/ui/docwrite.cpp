// Writing a document: its old records go, its header records and its lines are inserted,
// all in one save group so that a failure leaves the document as it was.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/list.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/commands.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/documents.h"
#include "data/expand.h"
#include "data/fields.h"
#include "data/save.h"
#include "data/savegroup.h"
#include "expr/execute.h"
#include "expr/sysvars.h"
#include "ui/docstore.h"
#include "ui/screen.h"
#include "ui/screenparams.h"

namespace orv {

namespace {

struct WriteJob {
  const ScreenInst* inst = nullptr;
  uint16_t header = 0, lines = 0;  // data files
  int key = 1;
  Val document, option;
};

Val Param(const ScreenInst& inst, Val name) {
  return TextTrim(ScreenParamValue(ValOf(inst.def->params), name), kTrimBoth);
}

int LineField(uint16_t n) {
  return DictFieldByName(n, "N_LINE"_v);
}

// The file of the header: that of the first field before the lines area bound to a file,
// else the screen's.
uint16_t HeaderFile(const ScreenInst& inst) {
  uint16_t last = inst.def->bounds_first ? uint16_t(inst.def->bounds_first - 1u)
                                         : uint16_t(inst.def->fields.size());
  for (uint16_t n = 1; n <= last; ++n) {
    const ScreenField& f = inst.def->fields[n - 1u];
    if (!f.status && f.file) return f.file;
  }
  return inst.file;
}

// The document's key in file n, as long as the part of key `key` before N_LINE (the whole
// key when it does not end with N_LINE), so that only this document's records match.
Val WholeKey(uint16_t n, int key, Val document) {
  const KeyDef* kd = nullptr;
  if (DictKey(n, key, &kd)) return document;
  uint16_t want = kd->length;
  if (int fno = LineField(n); fno > 0) {
    const FieldDef& nl = DictFile(n).fields[size_t(fno - 1)];
    const KeyPart& last = kd->parts.back();
    if (last.offset + last.length == nl.end() && want >= nl.length) want -= nl.length;
  }
  if (document.len >= want) return ValHead(document, want);
  return ValConcat(document, ValRepeat(" "_v, uint16_t(want - document.len)));
}

Status DeleteOld(const WriteJob& job, uint16_t n) {
  ScratchScope scope;
  int key = n == job.lines ? job.key : 1;
  std::vector<int32_t> recs;
  if (Status st = DataFileKeyRun(n, key, WholeKey(n, key, job.document), ~size_t(0), &recs))
    return st;
  for (int32_t rec : recs) {
    if (Status st = DataFileReadAt(n, rec, kCurrentAndSaved)) return st;
    if (Status st = DataFileSave(kSaveDelete, n, job.option, Val()); st >= kSerious) return st;
  }
  return kOk;
}

// The header loop: `count` rounds (more while `more` holds), inserting the header record
// in a round whose condition holds, and in the last counted round when none was inserted.
Status HeaderLoop(const WriteJob& job, int count, Val start, Val more, Val after, Val insert) {
  if (Status st = Execute(start)) return st;
  if (int fno = LineField(job.header); fno > 0)
    if (Status st = DataFileWriteField(job.header, fno, ""_v)) return st;
  bool inserted = false;
  Status st = kOk;
  for (int j = 0; st < kSerious; ++j) {
    if (j >= count && (!more.len || EvalCondition(more) != 1)) break;
    (void)SysSet(kSysHNum, j + 1);
    ScratchScope scope;
    Val condition = insert;
    if (!condition.len) {
      bool found = false;
      Val name = ValFormat(24, "WRITECAB%d$", j + 1);
      ParamSpan span = ScreenParamFind(ValOf(job.inst->def->params), name, &found);
      condition = found ? TextExpand(ScreenItem(*job.inst->def, span), 0, Val()) : start;
      if (Status e = ValCheck(condition)) return e;
    }
    Status holds = EvalCondition(condition);
    if (holds >= kSerious) return holds;
    if (holds == 1 || (j + 1 == count && !inserted)) {
      st = DataFileSave(kSaveInsert, job.header, job.option, Val());
      if (st < kSerious) {
        inserted = true;
        st = Execute(after);
      }
    }
  }
  return st >= kSerious ? st : kOk;
}

Status WriteHeader(const WriteJob& job) {
  const ScreenInst& inst = *job.inst;
  ScratchScope scope;
  Val cab0 = Param(inst, "WRITECAB0$"_v);
  if (cab0.len) {
    int count = std::max<int>(1, ScreenParamInt(ValOf(inst.def->params), "NUMCAB$"_v, 1));
    return HeaderLoop(job, count, cab0, Val(), Val(), Val());
  }
  Val cabs = Param(inst, "WRITECABS$"_v);
  // Without either the header record on the screen is written as it stands.
  auto item = [&](uint16_t i) { return TextTrim(ListField(cabs, ',', i), kTrimBoth); };
  return HeaderLoop(job, 1, item(1), item(2), item(3), item(4));
}

Status WriteLines(const WriteJob& job, LinesTable* t) {
  ScratchScope scope;
  Val writelins = Param(*job.inst, "WRITELINS$"_v);
  bool numbered = LineField(job.lines) > 0;
  int written = 0;
  for (uint16_t line = 1; line <= t->in_use; ++line) {
    // A blank line is no line of the document.
    if (LinesBlank(*t, line)) continue;
    ScratchScope each;
    (void)SysSet(kSysLNum, line);
    for (uint16_t i = 1; i <= t->columns.size(); ++i) {
      const LinesColumn& c = t->columns[i - 1u];
      if (!c.bound) continue;
      if (Status st = DataFileWriteField(job.lines, c.file_field, LinesCell(*t, line, i)))
        return st;
    }
    if (Status st = Execute(writelins)) return st;
    ++written;
    Status st = numbered ? DocumentSaveLine(job.lines, written, job.option)
                         : DataFileSave(kSaveInsert, job.lines, job.option, Val());
    if (st >= kSerious) return st;
  }
  return kOk;
}

// Everything but the turn and the group.
Status WriteAll(const WriteJob& job, LinesTable* t) {
  uint16_t h = job.header, l = job.lines;
  // The records on the screen, which the deletions read over.
  ScratchScope scope;
  Val header = ValCopy(DataFileRecord(h, kCurrent));
  Val line = h != l ? ValCopy(DataFileRecord(l, kCurrent)) : Val();
  if (Status st = ValCheck(header) ? ValCheck(header) : ValCheck(line)) return st;
  if (Status st = DeleteOld(job, l)) return st;
  if (h != l)
    if (Status st = DeleteOld(job, h)) return st;
  if (Status st = DataFileSetRecord(h, header)) return st;
  if (h != l)
    if (Status st = DataFileSetRecord(l, line)) return st;
  // A header kept in the lines' file carries no line: the lines' fields are blank in it.
  if (h == l)
    for (const LinesColumn& c : t->columns)
      if (c.bound)
        if (Status st = DataFileWriteField(h, c.file_field, ""_v)) return st;
  if (Status st = WriteHeader(job)) return st;
  if (Status st = WriteLines(job, t)) return st;
  if (Status st = DataFileRefresh(l)) return st;
  return h != l ? DataFileRefresh(h) : kOk;
}

}  // namespace

Status DocumentWrite(LinesTable* t) {
  ScreenInst* inst = ScreenCurrent();
  if (!inst || !inst->file) return kScreenStructError;
  LinesTrim(t);
  ScratchScope scope;
  WriteJob job;
  job.inst = inst;
  job.lines = inst->file;
  job.header = HeaderFile(*inst);
  job.key = inst->index > 0 ? inst->index : 1;
  job.option = Param(*inst, "RELOPT%"_v);
  job.document = DocumentKey(-1);
  if (Status st = ValCheck(job.document)) return st;
  // An empty document key would be the beginning of every document's.
  if (!TextTrim(job.document, kTrimBoth).len)
    return ErrReport(kDataError, "no document key"_v, false);
  DataFileSnapshot before;
  if (Status st = DataFileSaveState(job.header, &before)) return st;
  Status st;
  {
    DataFileSync lines_turn(job.lines);
    if ((st = lines_turn.status())) return st;
    std::unique_ptr<DataFileSync> header_turn;
    if (job.header != job.lines) {
      header_turn = std::make_unique<DataFileSync>(job.header);
      if ((st = header_turn->status())) return st;
    }
    SaveGroup group;
    st = group.End(WriteAll(job, t));
  }
  if (st >= kSerious) {
    // The records are back as they were; so is the screen's record.
    (void)DataFileRestoreState(job.header, before);
    return st;
  }
  t->flags &= uint8_t(~kLinesChanged);
  Val saved = Param(*inst, "SAVED$"_v);
  if (Status e = saved.len ? Execute(saved) : kOk; e >= kSerious) return e;
  return st;
}

}  // namespace orv
