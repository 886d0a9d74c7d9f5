// Defined reports: a simple list report of chosen fields of one data file, written as a
// print template and as a record of the application's report menu file.
//
// The report width is the smallest of 40, 80, 132 and 233 that holds the detail columns and
// two more, or that width itself beyond 233; the table is centred in it by a left margin.
// The generated template holds a page number at row 1, the centred title at row 3, the
// field names at row 6, their underline at row 7 and the detail line at row 8.
#ifndef ORVALE_REPORT_REPORTDEF_H
#define ORVALE_REPORT_REPORTDEF_H

#include <cstdint>
#include <string>

#include "core/val.h"

namespace orv {

// The kinds of ReportTemplateLine.
enum : int { kLineHeader = 0, kLineUnderline = 1, kLineDetail = 2 };

// A report menu holds the record numbers two columns can write.
inline constexpr uint16_t kMaxDefinedReports = 99;

struct ReportLayout {
  int detail = 0;  // the detail columns, their blanks and two more
  int width = 0;   // the report width
  int margin = 0;  // blanks left of the table
};

// The layout of a report whose underline line (columns and the blanks between them) is
// `underline` characters wide.
ReportLayout ReportLayoutFor(int underline);

// One template line for the columns (a comma list of field references NAME{n}) at `row`:
// the field names (kLineHeader), their underlines or the detail masks, starting at column
// margin + 1; the header and underline end in CR LF, the detail line in the byte 0x19. An
// error value for a reference that names no field. Pushed.
Val ReportTemplateLine(Val columns, int row, int kind, int margin);
// The width of the underline line of the columns; 0 when a reference names no field.
int ReportColumnsWidth(Val columns);

struct ReportDefinition {
  std::string title;
  uint16_t file = 0;    // the data file
  std::string columns;  // comma list of field references NAME{n}
  std::string acbound;  // the limits window's field list
  uint16_t index = 0;   // the key whose first field is the first limit field, or 0
  std::string template_file;
};

// Writes a defined report: record 0 of the menu file gets the title (keeping HIDDEN$), the
// new record k its parameters, and the template file the generated lines after what it
// held. *number is k. 165 when the title is there already, 168 when the menu holds
// kMaxDefinedReports reports (nothing is written then); the status of a failed write.
Status ReportDefineWrite(Val menu_file, const ReportDefinition& def, uint16_t* number);

}  // namespace orv

#endif  // ORVALE_REPORT_REPORTDEF_H
