// Font records and the lines of the font file.
#include "ui/fonts.h"

#include "core/cp1252.h"
#include "core/list.h"
#include "core/text.h"

namespace orv {

bool FontAdd(FontTable& t, int16_t cell_h, int16_t cell_w, int16_t weight, Val face,
             CellSize system) {
  if (t.count >= kMaxFonts) return false;
  FontRecord& r = t.records[t.count];
  // A height or width of -1 takes the system cell's: with a system cell of w 8 and h 16,
  // FontAdd(t, -1, -1, 1, face, system) records a 16 by 8 cell with weight kFontBold.
  r.cell_h = cell_h == -1 ? int16_t(system.h) : cell_h;
  r.cell_w = cell_w == -1 ? int16_t(system.w) : cell_w;
  r.weight = weight == 0 ? int16_t(kFontNormal) : weight == 1 ? int16_t(kFontBold) : weight;
  r.face = face.ok() && face.len < 32 ? face.str() : std::string();
  // The new record always becomes current, so FontCell follows the last font added; once seven are
  // stored, each later call returns false and changes nothing.
  t.current = t.count++;
  return true;
}

CellSize FontCell(const FontTable& t, CellSize system) {
  if (t.current < 0 || t.records[t.current].cell_h == 0) return system;
  const FontRecord& r = t.records[t.current];
  return CellSize{r.cell_w, r.cell_h};
}

bool FontLineParse(Val line, int16_t* cell_h, int16_t* cell_w, int16_t* weight, std::string* face) {
  int16_t h = TextToInt(ListField(line, ';', 1));
  int16_t w = TextToInt(ListField(line, ';', 2));
  // Both sizes must lie in 1 to 99, and a rejected line writes none of the outputs.
  if (h < 1 || h > 99 || w < 1 || w > 99) return false;
  std::string style(ListField(line, ';', 3).sv());
  // The style is upper-cased byte by byte in code page 1252 before the search, so "bold" or
  // "Semibold" also count as bold.
  for (char& c : style) c = char(Cp1252Upper(uint8_t(c)));
  *cell_h = h;
  *cell_w = w;
  *weight = style.find("BOLD") != std::string::npos ? int16_t(kFontBold) : int16_t(kFontNormal);
  *face = TextTrim(ListField(line, ';', 4), kTrimBoth).str();
  return true;
}

}  // namespace orv
