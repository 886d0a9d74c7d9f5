// The font table: up to seven font records, the last one added being the current font.
//
// A record gives the cell a font takes (height and width in pixels), its weight and its face.
// In a terminal every character takes one cell of the terminal's own font; the records keep
// what the application asked for, and the current record's cell is the unit in which screens
// are laid out.
#ifndef ORVALE_UI_FONTS_H
#define ORVALE_UI_FONTS_H

#include <cstdint>
#include <string>

#include "core/val.h"
#include "ui/cells.h"

namespace orv {

inline constexpr int kMaxFonts = 7;
inline constexpr int kFontNormal = 400;
inline constexpr int kFontBold = 700;

struct FontRecord {
  int16_t cell_h = 0, cell_w = 0;
  int16_t weight = kFontNormal;
  std::string face;  // at most 31 characters
};

struct FontTable {
  FontRecord records[kMaxFonts];
  int count = 0;
  int current = -1;  // -1: none, the system font's cell is used
};

// Adds a record and makes it current; an eighth is ignored (false). A height or width of -1
// takes the system cell's; weight 0 means normal and 1 bold; a face of 32 or more characters
// becomes empty.
bool FontAdd(FontTable& t, int16_t cell_h, int16_t cell_w, int16_t weight, Val face,
             CellSize system);
// The cell of the current font when it has a height, else the system cell.
CellSize FontCell(const FontTable& t, CellSize system);

// Reads one line of the font file, "height;width;style;face" (bold when the style contains
// BOLD, the face trimmed). False when the height or width is not a number of 1 to 99.
bool FontLineParse(Val line, int16_t* cell_h, int16_t* cell_w, int16_t* weight, std::string* face);

}  // namespace orv

#endif  // ORVALE_UI_FONTS_H
