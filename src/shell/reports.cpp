// The Report task, report menus and the report commands of procedures.
#include "shell/reports.h"

#include <string>
#include <vector>

#include "core/appfolders.h"
#include "core/files.h"
#include "core/list.h"
#include "core/pathkeys.h"
#include "core/paths.h"
#include "core/scratch.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "expr/execute.h"
#include "proc/state.h"
#include "report/devstack.h"
#include "report/report.h"
#include "shell/catalog.h"
#include "shell/devices.h"
#include "shell/msgbox.h"
#include "shell/params.h"
#include "shell/reportdefine.h"
#include "shell/state.h"
#include "shell/tasks.h"
#include "ui/acceptrun.h"
#include "ui/fieldentry.h"
#include "ui/limits.h"
#include "ui/screen.h"
#include "ui/screenparams.h"
#include "ui/state.h"

namespace orv {
namespace {

// The report engine's environment in the shell, alive for one report: the run's device
// environment, the device selection window (none in a batch run: the report window), the
// parameters of the current parameter record, and the device a DEVICE command left open.
struct ShellReport {
  ReportEnv env;

  ShellReport() {
    env.devices = DevicesEnv();
    env.select_device = [](std::string* device) -> Status {
      Status st = DevicesSelect("", device);
      if (st == kDataError) {
        *device = "CON";
        return 0;
      }
      return st;
    };
    // Between records the windows get their messages, and a cancel in the progress window
    // stops the report.
    env.progress = [](std::string_view, bool) -> Status {
      return g_proc.hooks.poll ? g_proc.hooks.poll() : Status(0);
    };
    env.message = [](std::string_view number) {
      ScratchScope scope;
      return MessageText(ValOf(std::string(number))).str();
    };
    env.parameter = [](uint16_t n) {
      ScratchScope scope;
      Val v = ParameterValue(n, 0);
      return v.ok() ? v.str() : std::string();
    };
    // Without a window system only the INPUT file can answer the limits window; when it has
    // no line left the report ends as if the window were cancelled.
    env.limits_window = [this](std::string_view fields, std::string* condition) -> Status {
      ScratchScope scope;
      Val title = limits_title.empty() ? MessageText("0081"_v) : ValOf(limits_title);
      Status st = LimitsWindow(title, ValOf(std::string(fields)), condition);
      return st == kFeatureRemoved && !g_ui.ws ? Status(kCancelled) : st;
    };
  }
  ShellReport(const ShellReport&) = delete;
  ShellReport& operator=(const ShellReport&) = delete;

  std::string limits_title;  // empty: "0081"

  // The parameters of the current screen instead of the parameter record, and its first
  // and second values as the default limits.
  void FromScreen() {
    env.parameter = [](uint16_t n) {
      ScreenInst* inst = ScreenCurrent();
      if (!inst) return std::string();
      ScratchScope scope;
      Val v = ScreenParamValue(ValOf(inst->def->params), ParameterName(n));
      return v.ok() ? TextTrim(v, kTrimBoth).str() : std::string();
    };
    env.default_limit = [](int which) {
      ScreenInst* inst = ScreenCurrent();
      if (!inst || size_t(which) > inst->def->fields.size()) return std::string();
      ScratchScope scope;
      Val v = FieldValue(uint16_t(which));
      return v.ok() ? TextTrim(v, kTrimBoth).str() : std::string();
    };
  }
};

// A file looked up as given and in the data folder; empty when it is not found. Pushed.
Val FindMenuFile(Val name) {
  ScratchScope scope;
  Val expanded = ExpandPathKeys(name);
  if (!expanded.ok()) return scope.Return(expanded);
  return scope.Return(FindInFolders(FolderOfKind(kFolderData), expanded));
}

// "device,template": each part evaluated when it is an expression of a text, else trimmed;
// one part alone is the template. The template follows the last comma, so a device string
// may hold commas of its own ("list.txt,LP:66", "COM1:9600,8,N,1").
void SplitWhat(Val what, std::string* device, std::string* tmpl) {
  auto part = [](Val p) {
    ScratchScope scope;
    p = TextTrim(p, kTrimBoth);
    if (p.len && (IsQuoteChar(p.ptr[0]) || p.ptr[p.len - 1] == '$')) {
      Val v = EvalText(p);
      if (v.ok()) return v.str();
    }
    return p.str();
  };
  uint16_t comma = TextFindLastChar(what, ',', kQuoteAware);
  if (comma == kNone) {
    *tmpl = part(what);
    return;
  }
  *device = part(ValHead(what, comma));
  *tmpl = part(ValTail(what, uint16_t(comma + 1)));
}

// "device<file" prints the text file; the other status when `what` holds no "<".
bool PrintsTextFile(ShellReport* r, Val what, Status* st) {
  uint16_t lt = TextFindChar(what, '<', kQuoteAware);
  if (lt == kNone) return false;
  ScratchScope scope;
  std::string device, ignored;
  Val before = ValHead(what, lt);
  if (before.len) SplitWhat(before, &device, &ignored);
  if (device.empty()) device = ignored;
  Val file = TextUnquote(TextTrim(ValTail(what, uint16_t(lt + 1)), kTrimBoth));
  *st = PrintTextFile(&r->env, device, file);
  return true;
}

Status ReportCommand(Val what, Val docsets, Val cond, int16_t flags) {
  ShellReport r;
  if (flags & kReportFromScreen) r.FromScreen();
  Status st;
  if (PrintsTextFile(&r, what, &st)) return st;
  ReportOverrides over;
  SplitWhat(what, &over.device, &over.template_name);
  over.has_device = !over.device.empty();
  over.open_device = DeviceStackCurrent(g_devices);
  over.docsets = docsets.str();
  over.extra_cond = cond.str();
  return ReportRun(&r.env, flags, over);
}

Status DocPrintCommand(Val what, Val docsets, Val cond, Val last_key) {
  ShellReport r;
  Status st;
  if (PrintsTextFile(&r, what, &st)) return st;
  ReportJob job;
  SplitWhat(what, &job.device, &job.template_name);
  job.open_device = DeviceStackCurrent(g_devices);
  job.docsets = docsets.str();
  job.cond = cond.str();
  job.last_key = last_key.str();
  return ReportPrint(&r.env, job);
}

// A document screen's print after a save (UiHooks::print_document).
Status PrintDocument(Val doc, Val device, Val docsets, Val last_key) {
  ShellReport r;
  DocumentPrint p{doc.str(), device.str(), docsets.str(), last_key.str()};
  return ReportPrintDocument(&r.env, p);
}

// The accept kind 5 of an AcceptRun screen (DOCNAME$): the report with the screen's
// parameters, its first two values the limits. "No hay datos" keeps the screen for other
// values.
Status AcceptHandler(int kind) {
  if (kind != 5) return kDataError;
  ShellReport r;
  r.FromScreen();
  Status st = ReportRun(&r.env, kReportFromScreen | kReportNoLimitsWindow, ReportOverrides{});
  if (st == kNoData) MessageError(st);
  return st;
}

}  // namespace

Val ReportMenuTitles(Val file, int which) {
  ScratchScope scope;
  if (Status st = ParamRecordOpenOrEmpty(file, 1, 0)) return scope.Return(ValError(st));
  Val all = RecordValue("FD$"_v);
  Val hidden = RecordValue("HIDDEN$"_v);
  Val out = which == 1 ? all : which == 2 ? hidden : ListDifference(all, ',', hidden, ',');
  out = scope.Return(out);
  (void)ParamRecordClose();  // the record pushed above, always there
  return out;
}

uint16_t ReportMenuRecord(Val file, uint16_t n) {
  ScratchScope scope;
  Val offered = ReportMenuTitles(file, 0);
  Val all = ReportMenuTitles(file, 1);
  if (!offered.ok() || !all.ok() || n == 0 || n > ListCount(offered, ',')) return 0;
  return ListWordIndex(all, ListField(offered, ',', n), ',');
}

Status ReportEngineTask(uint32_t, Val params) {
  ScratchScope scope;
  Val name = TextTrim(ListField(params, ',', 1), kTrimBoth);
  int32_t record = TextToInt(TextTrim(ListField(params, ',', 2), kTrimBoth));
  Val file = FindMenuFile(name);
  if (Status st = ValCheck(file)) return st;
  if (file.len == 0) return ErrReport(kFileNotFound, name, false);
  if (ParamRecordOpen(file, 1, record) == kNone)
    return ErrReport(kFileNotFound, ValConcat(name, ValFormat(12, ",%d", int(record))), false);
  ShellReport r;
  Status st = ReportRun(&r.env, 0, ReportOverrides{});
  (void)ParamRecordClose();  // the record opened above
  return st;
}

Status ReportMenuRun(Val name) {
  if (name.len == 0) return ErrReport(kDataError, "Report"_v, false);
  ScratchScope scope;
  Val file = FindMenuFile(name);
  if (Status st = ValCheck(file)) return st;
  if (file.len == 0) {
    MessageBoxShow(MessageText("0007"_v), MessageText("0012"_v), 0);
    return 0;
  }
  for (;;) {
    ScratchScope each;
    Val offered = ReportMenuTitles(file, 0);
    if (Status st = ValCheck(offered)) return st;
    std::vector<std::string> items;
    for (uint16_t i = 1; i <= ListCount(offered, ','); ++i)
      items.push_back(TextUnquote(ListField(offered, ',', i)).str());
    size_t chosen = 0;
    if (items.empty() || Ui().Choose(MessageText("0114"_v).sv(), items, &chosen) != kOk) return 0;
    uint16_t record = ReportMenuRecord(file, uint16_t(chosen + 1));
    Status st = ReportEngineTask(TaskCode(kTaskReport),
                                 ValConcat(file, ValFormat(12, ",%u", unsigned(record))));
    if (st >= kSerious) return st;
    if (st == kNoData) MessageError(st);  // "No hay datos": nothing in the limits
  }
}

Status AcceptReportTask(Val params) {
  ScratchScope scope;
  Val name = TextTrim(ListField(ListField(params, ',', 1), ';', 1), kTrimBoth);
  Val number = TextTrim(ListField(params, ',', 2), kTrimBoth);
  int32_t record = number.len ? TextToInt(number) : 1;
  Val file = PathWithExt(name, "PPN"_v);
  if (!name.len || ParamRecordOpen(file, 1, record) == kNone)
    return ErrReport(kFileNotFound, file, false);
  Status st;
  if (AcceptKind(ParamRecord()) != 5 || RecordValue("ACBOUND$"_v).len == 0) {
    st = ErrReport(kDataError, "ACCEPT_PRC%"_v, false);
  } else {
    ShellReport r;
    r.limits_title = RecordValue("WINNAME$"_v).str();
    st = ReportRun(&r.env, 0, ReportOverrides{});
  }
  (void)ParamRecordClose();  // the record opened above
  return st;
}

Status ReportTask(uint32_t code, Val params) {
  params = TextTrim(params, kTrimBoth);
  if (params.len == 0) return ReportDefine();
  (void)code;
  return ReportMenuRun(params);
}

void BindReports() {
  TaskRegister(kTaskReport, ReportEngineTask);
  AppTaskRegister(kTaskReport, ReportTask);
  g_proc.hooks.report = ReportCommand;
  g_proc.hooks.docprint = DocPrintCommand;
  g_ui.hooks.print_document = PrintDocument;
  g_ui.hooks.accept_handler = AcceptHandler;
}

}  // namespace orv
