// Opening a screen from its layout file (PAN) and its parameter file (PPN).
#include <memory>
#include <string>

#include "core/scratch.h"
#include "core/sections.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "expr/sysvars.h"
#include "ui/screen.h"
#include "ui/screenbuild.h"
#include "ui/screenparams.h"
#include "ui/state.h"

namespace orv {

namespace {

// The layout lines of one screen: PAN lines are a double quote, the screen number in two
// columns, the layout line and a closing double quote (line kind 2).
constexpr int kLayoutLineKind = 2;

// Reads up to n characters from `at`, stopping at the end of the line, and builds a number from
// the digits among them while skipping any other character: the columns " 7" give 7, and columns
// past the end give 0.
int Digits(Val line, uint16_t at, uint16_t n) {
  int v = 0;
  for (uint16_t i = at; i < at + n && i < line.len; ++i)
    if (line.at(i) >= '0' && line.at(i) <= '9') v = v * 10 + (line.at(i) - '0');
  return v;
}

// Reads section `number` of the layout file into labels and field records. 164 when the
// file or the section cannot be read.
Status ReadLayout(Val name, int32_t number, ScreenDef* def, bool fields) {
  // SectionRead appends the section's lines to the queue-lines group after its first `before`
  // items; they are read from there by index and removed again below. Only the labels and the
  // caption are reset, so with `fields` false the field records already built are kept.
  ScratchScope scope;
  Val file = ValConcat(name, ".PAN"_v);
  uint16_t before = SlotCount(kSlotGroupQueueLines);
  uint16_t lines = SectionRead(file, kLayoutLineKind, number);
  if (lines == kNone) return ErrReport(kFileNotFound, file, false);
  def->labels.clear();
  def->has_caption = false;
  for (uint16_t i = 0; i < lines; ++i) {
    Val line = SlotGet(kSlotGroupQueueLines, uint16_t(before + i));
    if (!line.len) continue;
    uint16_t row = uint16_t(Digits(line, 1, 2)), col = uint16_t(Digits(line, 3, 2));
    // The first character gives the line's kind, '0' a label and '1' a field; row and column are
    // the next two pairs of columns, and the text starts at offset 5.
    if (line.at(0) == '0') {
      Val text = ValTail(line, 5);
      // A label at row 1, column 1 that opens with '<' is the caption instead: the text after its
      // first three characters, so "<?>Orders" gives "Orders".
      if (row == 1 && col == 1 && text.len && text.at(0) == '<') {
        def->has_caption = true;
        def->caption = ValTail(text, 3).str();
        continue;
      }
      def->labels.push_back(ScreenLabel{row, col, text.str()});
    } else if (line.at(0) == '1' && fields) {
      ScreenField f;
      f.row = row;
      f.col = col;
      f.file = uint8_t(Digits(line, 5, 2));
      f.file_field = uint16_t(Digits(line, 7, 2));
      // The type character sits at offset 11, or at 12 when 11 is a space; a line too short for it
      // gives 'A'. Columns 9 and 10 go to ScreenFieldType along with it.
      char type = line.len > 11 ? char(line.at(11)) : 'A';
      ScreenFieldType(&f, type == ' ' && line.len > 12 ? char(line.at(12)) : type,
                      uint16_t(Digits(line, 9, 2)));
      def->fields.push_back(f);
    }
  }
  // Deletes from the newest item down, leaving the group at the count it had before the read.
  while (SlotCount(kSlotGroupQueueLines) > before)
    (void)SlotDelete(kSlotGroupQueueLines, uint16_t(SlotCount(kSlotGroupQueueLines) - 1));
  return kOk;
}

// The geometry from SCREENSIZE$ and the task's columns and rows.
void ApplyScreenSize(Val params, uint16_t cols, uint16_t rows) {
  // SCREENSIZE$ is a comma list: columns and rows, then column offset, row offset, extra rows and
  // spacing. An empty item falls back to the task's size or to the geometry in use, so ",,2" keeps
  // the task's size and sets only the column offset. The layout is touched only when more than two
  // items are given.
  ScratchScope scope;
  Val size = ScreenParamValue(params, "SCREENSIZE$"_v);
  auto item = [&](uint16_t n, int fallback) {
    Val v = TextTrim(ListField(size, ',', n), kTrimBoth);
    return v.len ? int(TextToInt(v)) : fallback;
  };
  int c = item(1, cols), r = item(2, rows);
  if (c || r) GeometrySetSize(g_ui.geometry, uint16_t(c), uint16_t(r), false);
  if (ListCount(size, ',') > 2) {
    // Read after the size is set, so the fallbacks come from the geometry that results from it.
    const ScreenGeometry& g = UiGeometry();
    GeometrySetLayout(g_ui.geometry, uint16_t(item(3, g.col_offset)),
                      uint16_t(item(4, g.row_offset)), uint16_t(item(5, g.extra_rows)),
                      uint16_t(item(6, g.spacing)));
  }
}

Status Load(const ScreenOpenArgs& a, Val identity, ScreenDef** out) {
  // The definition is owned here until ScreenDefPush takes it; on every failure path it is freed.
  auto def = std::make_unique<ScreenDef>();
  def->identity = identity.str();
  bool pushed = false;
  if (Status st = ScreenRecordOpen(a.name, a.number, &pushed)) return st;
  // The record is removed by ScreenRecordClose below, so its text is taken into def->params now.
  if (pushed) def->params = SlotLast(kParamRecordGroup).str();
  // The size is applied only when a definition is loaded, not when one is reused, and before the
  // layout is read.
  ApplyScreenSize(ValOf(def->params), a.cols, a.rows);
  Status st = ReadLayout(a.name, a.number, def.get(), true);
  // With the no-layout bit set in the screen status, a layout that cannot be read is no error, and
  // the screen is built without its lines.
  if (st && SysTestBits(kSysScrStat, kScrNoLayout)) st = kOk;
  if (!st) {
    // Pads the fields with default records up to the count the caller asks for; a longer layout is
    // never cut.
    if (a.field_count > def->fields.size()) def->fields.resize(a.field_count);
    ScreenDefBuild(def.get(), a.file);
  }
  // Once ScreenRecordOpen has succeeded, the record is closed on success and failure alike.
  ScreenRecordClose(pushed);
  if (st) return st;
  *out = ScreenDefPush(std::move(def));
  return kOk;
}

}  // namespace

Status ScreenRecordOpen(Val name, int32_t number, bool* pushed) {
  *pushed = false;
  // Without the hook no record is pushed and the open still succeeds.
  if (!g_ui.hooks.param_record_open) return kOk;
  ScratchScope scope;
  Status st = g_ui.hooks.param_record_open(ValConcat(name, ".PPN"_v), number);
  // 0xFFFF from the hook means there is no such file or record: it is not an error, and there is
  // nothing to close later.
  if (st && st != kNone) return st;
  *pushed = st == kOk;
  return kOk;
}

void ScreenRecordClose(bool pushed) {
  // Only a record that ScreenRecordOpen pushed is removed, so calls must be paired through its
  // `pushed` flag.
  if (pushed && g_ui.hooks.param_record_close) (void)g_ui.hooks.param_record_close();
}

Val ScreenOpenIdentity(const ScreenOpenArgs& a) {
  // Without an explicit identity the name and the number are joined: "ORDERS" and 3 give
  // "ORDERS3".
  return a.identity.len ? a.identity
                        : ValFormat(300, "%.*s%d", int(a.name.len), a.name.ptr, a.number);
}

Status ScreenOpen(const ScreenOpenArgs& a) {
  ScratchScope scope;
  (void)SysSetBits(kSysScrStat, int16_t(0xF8), false);
  // The screen status as it stands after the call above, kept with the definition below.
  g_ui.screens.open_status = SysGet(kSysScrStat);
  Val identity = ScreenOpenIdentity(a);
  ScreenDef* def = ScreenDefFind(identity);
  // A definition loaded before under the same identity is reused, and its field records and
  // parameters are kept.
  if (def) {
    // Only the labels are read again.
    if (Status st = ReadLayout(a.name, a.number, def, false);
        st && !SysTestBits(kSysScrStat, kScrNoLayout))
      return st;
  } else if (Status st = Load(a, identity, &def)) {
    return st;
  }
  def->open_status = g_ui.screens.open_status;
  if (Status st = ScreenInstanceOpen(def)) return st;
  // The preset is pushed only after the instance has opened; an empty one pushes nothing.
  if (a.preset.len)
    if (Status st = SlotPush(kEntryPresetGroup, a.preset)) return st;
  return SysSetBits(kSysScrStat, 0x07, false);
}

}  // namespace orv
