// The report limits: the window in which a person narrows the records of a report (the
// field list of its ACBOUND$ in an Accept window), and the choice of a defined report's
// limit fields, which writes that list.
//
// A limit field is an inline item whose variable is a field of the current file followed by
// "{}" and a comparison ("'CODE (From):':'A6':CODE{}>="). Its confirmed value goes to a
// variable of its own, and the selection compares the field with that variable, so a value
// holding quotes or operators is compared as typed and never read as an expression.
#ifndef ORVALE_UI_LIMITS_H
#define ORVALE_UI_LIMITS_H

#include <string>
#include <vector>

#include "core/val.h"

namespace orv {

// The text variable that holds the confirmed value of limit field n (1-based) of a limits
// window; a numeric field is compared with the number the text gives.
std::string LimitVariable(int n);

// Shows the items of `fields` (an inline definition list, " /" and parameters allowed) in an
// Accept window titled `title` as large as its fields. 0 with *condition the selection the
// non-empty limit values make (empty when there is none), 122 when cancelled, 163 for a
// list that cannot be built.
Status LimitsWindow(Val title, Val fields, std::string* condition);

// A field a defined report may be limited by.
struct LimitField {
  std::string name;
  char type = 'A';
  int length = 0;
};

// The field list of a limits window from the answers for each field: "L" (any case) a
// range, two items with the words `from` and `to` after the name ("(Desde)", "(Hasta)"),
// "S" a single value; other answers leave the field out. *first is the 0-based index of the
// first field answered with any letter, -1 when none was.
std::string LimitItems(const std::vector<LimitField>& fields,
                       const std::vector<std::string>& answers, std::string_view from,
                       std::string_view to, int* first);

// Asks "NAME(L/S):" for each of `fields` in an Accept window titled `title` and builds the
// items as LimitItems does, with the words of items 4 and 5 of `words` (message "0080").
// 0, or 122 when cancelled.
Status LimitFieldsAsk(Val title, Val words, const std::vector<LimitField>& fields,
                      std::string* items, int* first);

}  // namespace orv

#endif  // ORVALE_UI_LIMITS_H
