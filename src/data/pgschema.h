// The table that holds a data file in the database, laid out from the dictionary: one
// column per field holding the field's stored form (so any SQL tool reads it), the bytes no
// field covers in one more column, a row id, a row version (raised by a trigger at every
// change, whoever makes it) for the check against records changed meanwhile,
// and per key a column computed from the fields (the key's bytes, in the "C" collation) and
// its order column, with an index over both. The order column takes the next number of the
// table's sequence when the row is written with a new value of that key, so that equal keys
// keep the order in which they got their value, as they do in the files.
#ifndef ORVALE_DATA_PGSCHEMA_H
#define ORVALE_DATA_PGSCHEMA_H

#include <cstdint>
#include <string>
#include <vector>

#include "core/val.h"
#include "data/dict.h"

namespace orv {

class PgSession;

struct PgLayout {
  struct Column {
    std::string name;  // quoted
    uint16_t offset = 0, length = 0;
  };
  std::string name;   // the table's name (the data file's, in lower case)
  std::string table;  // quoted
  uint32_t record_len = 0;
  std::vector<Column> columns;  // the fields, in dictionary order
  // The bytes no field covers, in record order: runs of (offset, length) kept one after
  // the other in the column orv_rest.
  std::vector<std::pair<uint16_t, uint16_t>> rest;
  uint16_t rest_len = 0;
  std::vector<std::string> key_exprs;  // per key: its bytes from the columns
  std::string signature;               // the layout in words, kept as the table's comment
  std::string sequence;                // quoted: the sequence of the order columns
  // The stored columns as a select list: orv_id, orv_ver, orv_o1 ... (one per key), the
  // fields, orv_rest.
  std::string select;
  size_t first_field = 0;  // the field columns' place in the select list
};

// The layout of the table of data file `def`.
PgLayout PgLayoutOf(const FileDef& def);
// Puts the stored columns of a row (fields, orv_rest) into a record image.
void PgRowToRecord(const PgLayout& layout, const char* const* values, const int* lengths,
                   char* rec);
// The column values of a record, in the order of the stored columns (fields, orv_rest).
void PgRecordToRow(const PgLayout& layout, const char* rec, std::vector<std::string>* values);

// Creates the table when the database has none of that name, or checks that the one there
// matches the layout: 163 with a message naming the difference when it does not (the
// table is left as it is).
Status PgEnsureTable(PgSession* session, const PgLayout& layout);

}  // namespace orv

#endif  // ORVALE_DATA_PGSCHEMA_H
