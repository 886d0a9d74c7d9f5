// The report definition (the Report task without parameters): a person names a list report,
// chooses its data file, the fields that limit it, its columns and its template file; the
// report is written to the application's report menu <prefix>report.ppn and its template.
#ifndef ORVALE_SHELL_REPORTDEFINE_H
#define ORVALE_SHELL_REPORTDEFINE_H

#include "core/val.h"

namespace orv {

// Runs the definition's dialogs and writes the report; the outcome is shown in a box
// ("0005" when it was written). 0 when written or cancelled at any dialog; otherwise the
// status, e.g. 165 when the title names a report already.
Status ReportDefine();

}  // namespace orv

#endif  // ORVALE_SHELL_REPORTDEFINE_H
