// The column list of a transfer (STRUCT$): which values make the columns of an exported
// line, and where the columns of an imported line go.
#ifndef ORVALE_TRANSFER_COLUMNS_H
#define ORVALE_TRANSFER_COLUMNS_H

#include <cstdint>
#include <string>
#include <vector>

#include "core/val.h"

namespace orv {

struct Column {
  enum Kind : uint8_t {
    kField,   // a field of the data file
    kAssign,  // import: an assignment run with the column's value on top of slot group 30
    kExpr,    // export: an expression whose value is the column
  };
  Kind kind = kField;
  int field = 0;       // kField: the field number
  uint16_t width = 0;  // the width of a fixed-width column
  char type = 'A';     // kField: the field's type
  std::string text;    // kAssign, kExpr: the expression; kField: the field's name
};

// Reads the comma list `structure` for `file`: empty gives every field in dictionary order.
// An item is a field name (NAME or NAME{...}); for imports "width;target", the width an
// expression of at most three characters and the target a field name or, holding "=", an
// assignment; for exports any other item is an expression. A target that is none of these
// gives 147 with the item as detail.
Status ColumnsParse(uint16_t file, Val structure, bool import, std::vector<Column>* out);

// Import: puts one column's value where the column goes (a field is formatted to it; an
// empty value of a numeric field is 0).
Status ColumnStore(uint16_t file, const Column& column, Val value);

}  // namespace orv

#endif  // ORVALE_TRANSFER_COLUMNS_H
