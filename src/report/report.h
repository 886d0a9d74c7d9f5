// The report engine: selects the records of the current data file between two key values
// and under conditions, and prints them through a print template (report/template.h) onto
// an output device, one document after another; or prints the lines of a text file.
//
// A report reads its parameters by number (the task parameter table: 7 COUNTER$, 12 SET$,
// 13 OPEN$, 18 DOCSETS$, 74 COND$, 91 DEVICE$, 92 DOCNAME$, 93 ACBOUND$, 94 INDEX%, 95
// LIMITS$, 96 AUXLOAD$, 103 PROG_MODE$) through ReportEnv::parameter, so the caller decides
// where they come from: a report menu record, the current screen, a procedure's variables.
#ifndef ORVALE_REPORT_REPORT_H
#define ORVALE_REPORT_REPORT_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/val.h"
#include "report/device.h"

namespace orv {

// Report parameter numbers.
enum : uint16_t {
  kRepCounter = 7,
  kRepSet = 12,
  kRepOpen = 13,
  kRepDocSets = 18,
  kRepCond = 74,
  kRepDevice = 91,
  kRepDocName = 92,
  kRepAcBound = 93,
  kRepIndex = 94,
  kRepLimits = 95,
  kRepAuxLoad = 96,
  kRepProgMode = 103,
};

// What a report needs from the layers above it. Every member may be empty.
struct ReportEnv {
  DeviceEnv* devices = nullptr;
  // The text of report parameter `number` (empty when not given).
  std::function<std::string(uint16_t number)> parameter;
  // The device the user chooses when a report names none: 0 with *device set, 122 when
  // cancelled. Empty: "CON".
  std::function<Status(std::string* device)> select_device;
  // Shows the progress of a report: a record's key or a value, or with `bar` one step of a
  // bar. 122 when the user cancels.
  std::function<Status(std::string_view text, bool bar)> progress;
  // The first and last key value a report takes when LIMITS$ is empty.
  std::function<std::string(int which)> default_limit;
  // The text of a numbered message ("0010" ...) in the language in use. Empty: the
  // built-in Spanish text.
  std::function<std::string(std::string_view number)> message;
  // The limits window of ACBOUND$: 0 with a condition, 122 when cancelled. Empty: the
  // window is not shown and the limits alone select.
  std::function<Status(std::string_view fields, std::string* condition)> limits_window;
};

// One printing of a template.
struct ReportJob {
  std::string device;             // a device string ("," standing for " /")
  Device* open_device = nullptr;  // print on this open device instead (kept open)
  std::string template_name;
  std::string docsets;    // DOCSETS$: pre-condition, document, continuation, record
  std::string cond;       // the record condition
  std::string last_key;   // the last key value of the limits; empty: no limit
  std::string counter;    // COUNTER$: extra copies of each document
  std::string auxload;    // AUXLOAD$
  std::string prog_mode;  // PROG_MODE$
  uint16_t handle = 0;    // an open text file whose lines are the records; 0: data report
};

// Prints a template for the current data file (starting at its current record) or for the
// lines of the text file `job.handle`. 0; 127 when the document pre-condition is false;
// 164 for a missing template; 122 when cancelled; a device's or an expression's status.
Status ReportPrint(ReportEnv* env, const ReportJob& job);

// Copies a text file line by line, each followed by a line end, to a device (asked for
// when empty, else "CON").
Status PrintTextFile(ReportEnv* env, std::string_view device, Val file);

// Flags of ReportRun.
enum : int {
  kReportFromScreen = 1,      // the parameters come from the current screen (the caller's env)
  kReportNoLimitsWindow = 2,  // no limits window and no repetition
};

// One document printed for the record a window shows: the DOC$ of a document screen after a
// save, or an Accept screen's DOCNAME$.
struct DocumentPrint {
  std::string doc;       // the template, optionally ";" and a procedure loaded while it prints
  std::string device;    // a device string ("," standing for " /"); empty: asked, else "CON"
  std::string docsets;   // DOCSETS$; its continuation defaults to none: one document
  std::string last_key;  // the document's key value (its records are those whose key does
                         // not go beyond it); empty: the current record's whole key
};

// Prints one document from the current record of the current data file (its lines being the
// records that follow within `last_key`), with COUNTER$ copies from env->parameter. 0; 164
// with "No definido" for an empty template; the statuses of ReportPrint.
Status ReportPrintDocument(ReportEnv* env, const DocumentPrint& doc);

// Overrides of a report's parameters by a caller (the REPORT command); empty: the
// parameter as read.
struct ReportOverrides {
  std::string device, template_name, docsets, extra_cond;
  bool has_device = false;
  Device* open_device = nullptr;
};

// The report task: parameters, SET$, OPEN$, the procedure of DOCNAME$, the limits (and the
// limits window while ACBOUND$ is given), record selection and ReportPrint. 127 when no
// record is selected; 164 with "No definido" when DOCNAME$ is empty.
Status ReportRun(ReportEnv* env, int flags, const ReportOverrides& over);

// Selects the first record of the current data file whose key by `key` lies from `first`
// to `last` (compared over the length of `last`; empty: no bound) and that satisfies the
// condition. 0 when one is found, 127 when none, 122 when the progress was cancelled.
Status ReportSelect(int key, Val first, Val last, Val condition);

// The first PDF header image among the definition folders for a template: pdf_<database>_
// <base>.png, pdf_<base>.png, then any pdf_*.png whose name matches pdf_<base>.png with
// every "@" standing for one character (in lower case). Empty when there is none.
std::string ReportHeaderImage(Fs* fs, const std::vector<std::string>& folders,
                              std::string_view database, std::string_view template_name);

}  // namespace orv

#endif  // ORVALE_REPORT_REPORT_H
