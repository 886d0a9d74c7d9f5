// The record formats of external files: relative (record images), sequential
// (fixed-width lines), delimited lines, and listings for reading.
//
// Delimited lines read and write what spreadsheets and other programs' CSV readers and
// writers do: a text is enclosed in double quotes, a double quote inside it doubled; on
// reading, a quoted column may hold the delimiter, doubled quotes and line breaks.
#ifndef ORVALE_TRANSFER_FORMATS_H
#define ORVALE_TRANSFER_FORMATS_H

#include <cstdint>
#include <string>
#include <vector>

#include "core/val.h"
#include "transfer/columns.h"

namespace orv {

// Export: the current record of `file` as a line (without its end) or, without STREAM, its
// record image of `record_len` bytes. Delimited: texts trimmed and quoted, numbers trimmed
// and bare, a numeric zero empty. Sequential: each column's stored text. Listing: each
// column formatted for display, separated by one blank.
Status FormatRecord(uint16_t file, const std::vector<Column>& columns, uint16_t flags,
                    char delimiter, uint32_t record_len, std::string* out);
// The two header lines of a listing: the column names padded or cut to their widths, then
// "=" under each.
std::string ListingHeader(const std::vector<Column>& columns);

// Import: splits a delimited line into its columns. A column that begins (after blanks)
// with a double quote runs to the closing quote, doubled quotes inside standing for one;
// any other column is taken as it stands.
void SplitDelimited(const std::string& line, char delimiter, std::vector<std::string>* out);
// Import: fills the current record of `file` (blanked first) from a line or record image.
// Without columns of its own (STRUCT$ empty) a fixed-width line or a relative record is
// the record image, whose numeric fields are written again in their stored form. A listing
// line (after its header) holds each column as shown, as wide as the export writes it.
Status ParseRecord(uint16_t file, const std::vector<Column>& columns, bool has_struct,
                   uint16_t flags, char delimiter, const std::string& line);

}  // namespace orv

#endif  // ORVALE_TRANSFER_FORMATS_H
