// The report definition (the Report task without parameters): a person names a list report,
// chooses its data file, the fields that limit it, its columns and its template file; the
// report is written to the application's report menu <prefix>report.ppn and its template.
#ifndef ORVALE_SHELL_REPORTDEFINE_H
#define ORVALE_SHELL_REPORTDEFINE_H

#include "core/val.h"

namespace orv {

// Runs the definition's dialogs and writes the report, then shows "0005" in a box. 0 when
// written or cancelled at any dialog; otherwise the status (165 when the title names a
// report already), which the task's caller shows.
Status ReportDefine();

}  // namespace orv

#endif  // ORVALE_SHELL_REPORTDEFINE_H
