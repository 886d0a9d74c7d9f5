// Reports in the shell: the Report task (the report definition, report menus, and the
// engine's report task with a report menu record as its parameters), and the procedure
// commands REPORT and DOCPRINT, all printing through the report engine (report/report.h).
//
// A report menu is a parameter file <prefix>report.ppn: record 0 holds FD$, the comma list
// of the report titles, each in single quotes, and HIDDEN$, the titles the menu does not
// offer; record k holds the parameters of the report whose title stands at position k of FD$.
#ifndef ORVALE_SHELL_REPORTS_H
#define ORVALE_SHELL_REPORTS_H

#include <cstdint>

#include "core/val.h"

namespace orv {

// Registers the Report task with the application layer and the dispatcher, and binds the
// procedure commands REPORT and DOCPRINT.
void BindReports();

// The application layer's Report task: no parameter, the report definition; one, a report
// menu file (ReportMenuRun).
Status ReportTask(uint32_t code, Val params);
// The engine's Report task: "file,n" runs the report of record n of the parameter file.
Status ReportEngineTask(uint32_t code, Val params);

// The short form of the AcceptRun task for accept kind 5: "name[,number]" reads record
// `number` (default 1) of name.PPN, whose ACBOUND$ is asked in a window titled WINNAME$ and
// whose report then runs with that record's parameters. 163 naming ACCEPT_PRC% when the
// record asks for another kind or has no ACBOUND$; 164 when there is no such record.
Status AcceptReportTask(Val params);

// Offers the reports of a report menu file and runs the chosen ones until none is chosen.
// 163 for an empty name; 0 (after a box) when the file is not found; the first result of
// 128 or more otherwise.
Status ReportMenuRun(Val file);
// The titles of a report menu file (1 all, 2 the hidden ones, 0 the ones offered), as a
// comma list of quoted titles. Pushed.
Val ReportMenuTitles(Val file, int which);
// The record number of the n-th title offered (1-based): its position among all titles, so
// a menu that hides titles still runs the report the user chose. 0 when there is none.
uint16_t ReportMenuRecord(Val file, uint16_t n);

}  // namespace orv

#endif  // ORVALE_SHELL_REPORTS_H
