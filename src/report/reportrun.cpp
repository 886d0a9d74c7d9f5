// The report task: a report's parameters, its open files and procedure, the limits of its
// records, the selection of the first record and the printing.
#include <string>

#include "core/scratch.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/expand.h"
#include "data/fileset.h"
#include "expr/execute.h"
#include "proc/load.h"
#include "proc/state.h"
#include "report/reportctx.h"

namespace orv {
namespace {

// The limits a report takes when LIMITS$ is empty: the first and second value the
// environment or the dialog hands over.
constexpr std::string_view kDefaultLimit = "FN$TRIM(FN$PARM(_$(.envvar;.dialog);%d);'FIT')";

std::string RightTrimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

// The value of an expression as a text; empty when it fails with an outcome below 128.
Status TextValue(const std::string& expr, std::string* out) {
  ScratchScope scope;
  Val v = EvalText(ValOf(expr));
  if (!v.ok()) {
    Status st = ValCheck(v);
    if (st >= kSerious) return st;
    out->clear();
    return 0;
  }
  *out = RightTrimmed(v.str());
  return 0;
}

struct Limits {
  std::string first, last;
};

Status ReadLimits(ReportEnv* env, const std::string& limits, Limits* out) {
  std::vector<std::string> f = SplitExpressions(limits);
  f.resize(2);
  for (int i = 0; i < 2; ++i) {
    std::string* dst = i == 0 ? &out->first : &out->last;
    if (!f[size_t(i)].empty()) {
      if (Status st = TextValue(f[size_t(i)], dst)) return st;
    } else if (env->default_limit) {
      *dst = RightTrimmed(env->default_limit(i + 1));
    } else {
      std::string expr(kDefaultLimit);
      expr.replace(expr.find("%d"), 2, std::to_string(i + 1));
      if (Status st = TextValue(expr, dst)) return st;
    }
  }
  return 0;
}

std::string Param(ReportEnv* env, uint16_t n) {
  return env->parameter ? env->parameter(n) : std::string();
}

// The open-files list of a report stays applied while it runs.
class OpenFiles {
 public:
  Status Apply(const std::string& list) {
    if (list.empty()) return 0;
    ScratchScope scope;
    Status st = FileSetApply(ValOf(list));
    applied_ = st == 0;
    return st;
  }
  ~OpenFiles() {
    if (applied_) (void)FileSetApply("RESTORE"_v);  // the report's own status counts
  }

 private:
  bool applied_ = false;
};

// The report's procedure goes when the report ends, and whatever its runs left loaded.
class LoadedProcedures {
 public:
  LoadedProcedures() : before_(g_proc.table.size()) {}
  ~LoadedProcedures() {
    while (g_proc.table.size() > before_) (void)ProcUnload(uint16_t(g_proc.table.size() - 1));
  }
  LoadedProcedures(const LoadedProcedures&) = delete;
  LoadedProcedures& operator=(const LoadedProcedures&) = delete;

 private:
  size_t before_;
};

// ReportPrint with the PDF header image chosen for the template, unless the caller chose one.
Status PrintWithHeaderImage(ReportEnv* env, const ReportJob& job) {
  if (!env->devices || !env->devices->header_image.empty()) return ReportPrint(env, job);
  ScratchScope scope;
  Val db = ListField(SlotGet(kSlotGroupSettings, kSettingDatabase), ',', 2);
  env->devices->header_image = ReportHeaderImage(env->devices->fs, env->devices->definition_folders,
                                                 db.sv(), job.template_name);
  Status st = ReportPrint(env, job);
  env->devices->header_image.clear();
  return st;
}

// DOCNAME$: the template, and the procedure after ";" that is loaded while the report runs.
struct DocName {
  std::string tmpl, proc;
};

DocName SplitDocName(const std::string& docname) {
  size_t semi = docname.find(';');
  return DocName{RightTrimmed(docname.substr(0, semi)),
                 semi == docname.npos ? std::string() : docname.substr(semi + 1)};
}

Status Undefined(ReportEnv* env) {
  std::string undefined = env->message ? env->message("0010") : "No definido";
  return ErrReport(kFileNotFound, ValOf(undefined), false);
}

Status LoadProcedure(const std::string& proc) {
  if (proc.empty()) return 0;
  uint16_t number;
  ScratchScope scope;
  return ProcLoad(ValOf(proc), &number);
}

// `limited`: the limits window gave the condition. Its values then select through the
// condition alone: taken as key values they would miss every numeric key, which holds its
// number right-aligned.
Status RunOnce(ReportEnv* env, const ReportOverrides& over, const std::string& tmpl,
               const std::string& cond, bool limited) {
  ReportJob job;
  uint16_t file = DataFileNumber(0);
  Status open_st;
  if (file && DataFileOpened(file, &open_st)) {
    Limits lim;
    std::string limits = Param(env, kRepLimits);
    if (Status st = limits.empty() && limited ? Status(0) : ReadLimits(env, limits, &lim))
      return st;
    std::string index = Param(env, kRepIndex);
    int key = index.empty() ? 1 : TextToInt(ValOf(index));
    ScratchScope scope;
    Status st = ReportSelect(key > 0 ? key : 1, ValOf(lim.first), ValOf(lim.last), ValOf(cond));
    if (st) return st;
    job.last_key = lim.last;
  }
  job.device = over.has_device ? over.device : Param(env, kRepDevice);
  job.open_device = over.open_device;
  job.template_name = tmpl;
  job.docsets = over.docsets.empty() ? Param(env, kRepDocSets) : over.docsets;
  job.cond = cond;
  job.counter = Param(env, kRepCounter);
  job.auxload = Param(env, kRepAuxLoad);
  job.prog_mode = Param(env, kRepProgMode);
  return PrintWithHeaderImage(env, job);
}

}  // namespace

Status ReportSelect(int key, Val first, Val last, Val condition) {
  Status st = DataFileFind(0, key, first, kFindNext);
  if (st >= kCancelled) return st;
  if (st == kEndOfFile) return kNoData;
  st = DataFileScan(0, kMoveNext, condition, last, nullptr);
  if (st >= kCancelled) return st;
  return st ? Status(kNoData) : Status(0);
}

Status ReportRun(ReportEnv* env, int flags, const ReportOverrides& over) {
  std::string set = Param(env, kRepSet);
  if (!set.empty()) {
    ScratchScope scope;
    Val text = TextExpand(ValOf(set), 0, Val());
    if (Status st = ValCheck(text)) return st;
    if (Status st = Execute(text)) return st;
  }
  OpenFiles files;
  if (Status st = files.Apply(Param(env, kRepOpen))) return st;
  DocName doc =
      SplitDocName(over.template_name.empty() ? Param(env, kRepDocName) : over.template_name);
  const std::string& tmpl = doc.tmpl;
  if (tmpl.empty()) return Undefined(env);
  LoadedProcedures procs;
  if (Status st = LoadProcedure(doc.proc)) return st;

  std::string cond;
  {
    ScratchScope scope;
    std::string raw = Param(env, kRepCond);
    Val expanded = raw.empty() ? Val() : TextExpand(ValOf(raw), 0, Val());
    Status st = ValCheck(expanded);
    if (st) return st;
    cond = expanded.str();
  }
  if (!over.extra_cond.empty())
    cond = cond.empty() ? over.extra_cond : "(" + cond + ")&&(" + over.extra_cond + ")";
  Status st;
  for (;;) {
    std::string bound = Param(env, kRepAcBound);
    bool window = !bound.empty() && !(flags & kReportNoLimitsWindow) && env->limits_window;
    std::string run_cond = cond;
    if (window) {
      std::string extra;
      st = env->limits_window(bound, &extra);
      if (st == kCancelled) {
        st = 0;
        break;
      }
      if (st) break;
      if (!extra.empty())
        run_cond = run_cond.empty() ? extra : "(" + run_cond + ")&&(" + extra + ")";
    }
    st = RunOnce(env, over, tmpl, run_cond, window);
    if (!window || st > 2) break;
  }
  return st;
}

Status ReportPrintDocument(ReportEnv* env, const DocumentPrint& doc) {
  DocName name = SplitDocName(doc.doc);
  if (name.tmpl.empty()) return Undefined(env);
  LoadedProcedures procs;
  if (Status st = LoadProcedure(name.proc)) return st;
  ReportJob job;
  job.device = doc.device;
  job.template_name = name.tmpl;
  std::vector<std::string> sets = SplitExpressions(doc.docsets);
  sets.resize(4);
  if (sets[2].empty()) sets[2] = "0";  // one document
  job.docsets = sets[0] + "," + sets[1] + "," + sets[2] + "," + sets[3];
  job.last_key = doc.last_key;
  uint16_t file = DataFileNumber(0);
  Status open_st;
  if (job.last_key.empty() && file && DataFileOpened(file, &open_st)) {
    ScratchScope scope;
    job.last_key = CurrentKeyValue(file).str();
  }
  job.counter = Param(env, kRepCounter);
  return PrintWithHeaderImage(env, job);
}

}  // namespace orv
