// Printing a template as a run of documents, and printing text files.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/hostpath.h"
#include "core/scratch.h"
#include "core/sections.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "expr/arrays.h"
#include "expr/execute.h"
#include "expr/sysvars.h"
#include "report/reportctx.h"

namespace orv {
namespace {

// The name of the accumulator array that totals are kept in.
constexpr Val kAccumArray = "_#("_v;

// The accumulators as they were when a document began, so a copy prints the same totals.
struct AccumSnapshot {
  // Whether the array existed and had storage at Take.
  bool had = false;
  std::vector<char> data;

  // Copies total * elem_size bytes of the array as raw data.
  void Take() {
    ArrayDesc* a = ArrayFind(kAccumArray);
    had = a && a->data;
    if (had) data.assign(a->data, a->data + size_t(a->total) * a->elem_size);
  }
  // When there was no array at Take, the current one is zeroed. Otherwise at most the current
  // array's size is copied back, so an array that grew keeps its extra elements.
  void Put() const {
    ArrayDesc* a = ArrayFind(kAccumArray);
    if (!a || !a->data) return;
    if (!had) {
      std::memset(a->data, 0, size_t(a->total) * a->elem_size);
      return;
    }
    std::memcpy(a->data, data.data(), std::min(data.size(), size_t(a->total) * a->elem_size));
  }
};

// The documents' conditions: DOCSETS$ fields 1 to 4.
struct DocSets {
  // pre is tested once before printing, doc before each document, cont after each document, and
  // rec is added to the record condition.
  std::string pre, doc, cont, rec;
};

// Missing fields become empty strings, and fields after the fourth are dropped.
DocSets ParseDocSets(const std::string& text) {
  std::vector<std::string> f = SplitExpressions(text);
  f.resize(4);
  return DocSets{f[0], f[1], f[2], f[3]};
}

// Callers take 1 as true, 0 as false, and kCancelled or more as a stop.
Status Condition(const std::string& text) {
  ScratchScope scope;
  return EvalCondition(ValOf(text));
}

// AUXLOAD$: each item "file;n" gives the lines of section n of a numbered-line file; the
// texts are joined with ":". The host paths of the files go to `files`.
Status LoadAux(const std::string& list, std::string* out, std::vector<std::string>* files) {
  // Empty items are skipped. An item without ";", or with a non-numeric section, reads section 0.
  // A file that fails to open stops the load with its error.
  for (const std::string& item : SplitExpressions(list)) {
    if (item.empty()) continue;
    size_t semi = item.find(';');
    std::string name = item.substr(0, semi);
    int section = semi == item.npos ? 0 : std::atoi(item.c_str() + semi + 1);
    ScratchScope scope;
    uint16_t n = FileOpen(ValOf(name), kOpenReadOnly | kOpenQuiet);
    if (n >= kSerious) return ErrReport(n, ValOf(name), false);
    FileCloser closer(n);
    std::string host;
    if (HostPath(ValOf(name), &host) == 0) files->push_back(host);
    Status st = FileEachLine(n, [&](Val line) -> Status {
      if (SectionNumber(line, 1) != section) return 0;
      if (!out->empty()) *out += ":";
      *out += SectionText(line, 1).str();
      return 0;
    });
    if (st) return st;
  }
  return 0;
}

// Only the candidate name is lowercased, and the caller passes a lowercased pattern. An '@' in the
// candidate matches any character, so "pdf_@@@@.png" matches "pdf_list.png".
bool ImageNameMatches(std::string name, const std::string& pattern) {
  for (char& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  if (name.size() != pattern.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (name[i] != '@' && name[i] != pattern[i]) return false;
  return true;
}

// The first record of a document: the current one, or the next that qualifies.
Status DocumentStart(ReportCtx* c) {
  // A text report does not scan: its current line starts the document only while fresh. For a data
  // file, fresh picks the move mode, and it records afterwards whether a record was found.
  if (!c->file) return c->fresh ? Status(0) : Status(kEndOfFile);
  ScratchScope scope;
  Status st = DataFileScan(c->file, c->fresh ? kMoveNext : (kMoveNext | 0x80), ValOf(c->rec_cond),
                           ValOf(c->last_key), nullptr);
  c->fresh = st == 0;
  return st;
}

// Whether another document follows: DOCSETS$ field 3, or by default while the file has a
// record within the last key value.
Status Continues(ReportCtx* c, const DocSets& ds) {
  if (!ds.cont.empty()) return Condition(ds.cont);
  if (!c->file) return 0;
  return !c->at_end && !KeyBeyondLast(c);
}

Status Documents(ReportCtx* c, const DocSets& ds) {
  for (bool first = true;; first = false) {
    Status st = DocumentStart(c);
    if (st >= kCancelled) return st;
    // When a data-file report has no first record, the result is kNoData. Running out of records
    // later, or in a text report, ends normally.
    if (st) return first && c->file ? Status(kNoData) : Status(0);
    // Without DOCSETS$ field 2, every document prints.
    st = ds.doc.empty() ? Status(1) : Condition(ds.doc);
    if (st >= kCancelled) return st;
    if (st == 1) {
      // CLS runs before each printed document unless bit 1 of the auxiliary status is set.
      if (!(SysGet(kSysAuxStat) & 1))
        if (Status cls = Execute("_#('CLS')"_v)) return cls;
      AccumSnapshot acc;
      acc.Take();
      DataFileSnapshot snap;
      if (c->file)
        if (Status s = DataFileSaveState(c->file, &snap)) return s;
      // A text report's copies read its lines again from the same place.
      uint64_t text_pos = 0;
      std::string text_line = SysTextGet(kSysLText).str();
      if (c->handle)
        if (Status s = FileTell64(c->handle, &text_pos)) return s;
      c->fresh = false;
      if ((st = TemplatePass(c))) return st;
      // The position after the first pass is kept and restored after the copies, so the next
      // document continues from there and not from the copies' end.
      bool fresh = c->fresh, at_end = c->at_end;
      // The counter gives the number of extra copies. When it is empty or 0 or less, no copy is
      // printed.
      int copies = c->job->counter.empty() ? 0 : int(EvalInteger(ValOf(c->job->counter)));
      for (int k = 0; k < copies; ++k) {
        // A copy prints the very records and totals of the document again.
        if (c->file)
          if (Status s = DataFileRestoreState(c->file, snap)) return s;
        if (c->handle) {
          if (Status s = FileSeek(c->handle, text_pos)) return s;
          if (Status s = SysTextSet(kSysLText, ValOf(text_line))) return s;
        }
        acc.Put();
        c->at_end = false;
        if ((st = TemplatePass(c))) return st;
      }
      c->fresh = fresh;
      c->at_end = at_end;
    } else {
      // A skipped document leaves fresh false, so DocumentStart moves past its record.
      c->fresh = false;
    }
    st = Continues(c, ds);
    if (st >= kCancelled) return st;
    // Only a condition value of exactly 1 starts another document.
    if (st != 1) return 0;
  }
}

}  // namespace

// The template's base name loses its folder and extension. Each folder is searched in order: first
// the exact names, with the database-specific one before the plain one, then case-insensitive '@'
// patterns. Template "rep/Sales.tpl" with database "shop" tries "pdf_shop_Sales.png", then
// "pdf_Sales.png". The result is empty when nothing matches.
std::string ReportHeaderImage(Fs* fs, const std::vector<std::string>& folders,
                              std::string_view database, std::string_view template_name) {
  std::string base(template_name);
  size_t slash = base.find_last_of("/\\");
  if (slash != base.npos) base.erase(0, slash + 1);
  size_t dot = base.rfind('.');
  if (dot != base.npos) base.erase(dot);
  std::string plain = "pdf_" + base + ".png";
  std::vector<std::string> exact;
  if (!database.empty()) exact.push_back("pdf_" + std::string(database) + "_" + base + ".png");
  exact.push_back(plain);
  for (char& ch : plain) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  for (const std::string& dir : folders) {
    std::vector<std::string> names;
    // A folder whose listing fails is skipped.
    if (fs->List(dir, &names)) continue;
    // Sorting makes the pattern search take the alphabetically first match.
    std::sort(names.begin(), names.end());
    for (const std::string& want : exact)
      for (const std::string& n : names)
        if (n == want) return dir + "/" + n;
    for (const std::string& n : names)
      if (n.size() > 8 && ImageNameMatches(n, plain)) return dir + "/" + n;
  }
  return std::string();
}

Status ReportPrint(ReportEnv* env, const ReportJob& job) {
  ReportCtx c;
  c.env = env;
  c.job = &job;
  c.handle = job.handle;
  // A job with a handle is a text report. Otherwise data file 0 is used, and it is dropped when it
  // is not open.
  c.file = job.handle ? 0 : DataFileNumber(0);
  if (c.file) {
    Status st;
    if (!DataFileOpened(c.file, &st)) c.file = 0;
  }
  // The records of an accumulated result being built are all its own: no limits apply.
  if (!(SysGet(kSysUpStat) & kUpStatBuilding)) c.last_key = job.last_key;
  c.prog_mode = job.prog_mode;
  DocSets ds = ParseDocSets(job.docsets);
  if (!ds.pre.empty()) {
    Status st = Condition(ds.pre);
    if (st >= kCancelled) return st;
    // A false precondition ends the report with kNoData before the template or device is touched.
    if (st == 0) return kNoData;
  }
  c.rec_cond = job.cond;
  if (!ds.rec.empty())
    c.rec_cond = c.rec_cond.empty() ? ds.rec : "(" + c.rec_cond + ")&&(" + ds.rec + ")";

  // The files the report reads may never be its device's file.
  std::vector<std::string> read;
  if (Status st = TemplateLoad(ValOf(job.template_name), &c.lines, &read)) return st;
  if (Status st = LoadAux(job.auxload, &c.aux, &read)) return st;
  ScratchScope scope;
  // The accumulated text is replaced by the AUXLOAD$ texts for the run. It is restored whatever
  // the outcome, and a failed restore is reported only when the report succeeded.
  std::string saved_aux = SysTextGet(kSysAcum).str();
  if (Status st = SysTextSet(kSysAcum, ValOf(c.aux))) return st;

  std::unique_ptr<Device> own;
  c.dev = job.open_device;
  Status st = 0;
  if (!c.dev) {
    std::string device = job.device;
    if (device.empty() && env->select_device) st = env->select_device(&device);
    if (!st) {
      if (device.empty()) device = "CON";
      DeviceEnv* denv = env->devices;
      size_t before = denv->reading.size();
      // The files the report reads are added to the device environment's reading list only while
      // the device opens, then trimmed off again.
      denv->reading.insert(denv->reading.end(), read.begin(), read.end());
      st = DeviceOpen(denv, device, true, &own);
      denv->reading.resize(before);
      c.dev = own.get();
    }
  }
  if (!st) {
    // A report without records prints one document.
    c.fresh = c.handle ? NextRecord(&c) == 0 : true;
    st = Documents(&c, ds);
    // A cancellation flagged during the pass overrides any other status.
    if (c.flags & kCtxCancelled) st = kCancelled;
  }
  if (own) {
    // The device is finished only after success but always closed. The run's own status comes
    // first, then the finish status, then the close status.
    Status fin = st ? Status(0) : DeviceFinish(own.get());
    Status cl = DeviceClose(own.get());
    if (!st) st = fin ? fin : cl;
  }
  Status restore = SysTextSet(kSysAcum, ValOf(saved_aux));
  return st ? st : restore;
}

Status PrintTextFile(ReportEnv* env, std::string_view device, Val file) {
  ScratchScope scope;
  uint16_t n = FileOpen(file, kOpenReadOnly | kOpenQuiet);
  if (n >= kSerious) return ErrReport(n, file, false);
  FileCloser closer(n);
  std::string chosen(device);
  if (chosen.empty() && env->select_device)
    if (Status st = env->select_device(&chosen)) return st;
  if (chosen.empty()) chosen = "CON";
  std::unique_ptr<Device> d;
  if (Status st = DeviceOpen(env->devices, chosen, true, &d)) return st;
  // Each line of the file is written followed by CR LF. The first failed write stops the loop, and
  // then the device is closed without being finished.
  Status st = FileEachLine(n, [&](Val line) -> Status {
    if (Status w = DeviceWrite(d.get(), line.sv())) return w;
    return DeviceWrite(d.get(), "\r\n");
  });
  Status fin = st ? Status(0) : DeviceFinish(d.get());
  Status cl = DeviceClose(d.get());
  return st ? st : fin ? fin : cl;
}

}  // namespace orv
