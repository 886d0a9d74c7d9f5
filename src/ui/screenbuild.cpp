// Completing a screen definition from its parameter text.
#include "ui/screenbuild.h"

#include <algorithm>
#include <string>

#include "core/list.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/dict.h"
#include "expr/sysvars.h"
#include "ui/screenparams.h"
#include "ui/state.h"

namespace orv {

namespace {

// Bit of the _COMPAT system value tested by ScreenFieldType: while it is set, a 'V' field whose
// lookup fails stays a 'V' field of its own length without an error status in the field.
constexpr int16_t kCompatKeepV = 1024;

// The per-field lists of the parameter text.
struct FieldLists {
  // Each member is the span of one comma-list parameter inside the definition's parameter text;
  // ScreenListItem picks the item of field n out of it.
  ParamSpan fd, alarm, assign, perform, updates, windows, filedef, widths, types, clear;
};

// The result is a span (offset and length) into `def.params`, so it goes stale once `params` is
// rewritten.
ParamSpan Find(const ScreenDef& def, Val name) {
  return ScreenParamFind(ValOf(def.params), name, nullptr);
}

// Puts FD$ in front of the parameter text with a screen-field variable for every field that
// has no name.
void CompleteNames(ScreenDef* def) {
  ScratchScope scope;
  Val params = ValOf(def->params);
  Val fd = ScreenItem(*def, Find(*def, "FD$"_v));
  // An empty FD$ counts as no names rather than as one empty item. For example FD$="NAME$" on a
  // screen of three fields gives 1, and the loop adds names for fields 2 and 3.
  uint16_t named = fd.len ? ListCount(fd, ',') : 0;
  if (named >= def->fields.size()) return;
  std::string list(fd.sv());
  for (size_t n = named + 1; n <= def->fields.size(); ++n) {
    char type = def->fields[n - 1].type;
    bool text = CharInSet(kTextTypes, type) || type == 'P';
    if (!list.empty() || n > 1) list += ',';
    // Text types and 'P' get the '$' sigil and all others '#'. The example above becomes
    // "NAME$,_SCRF2$,_SCRF3$" when both added fields are text fields.
    list += "_SCRF" + std::to_string(n) + (text ? "$" : "#");
  }
  // The old text follows unchanged after a ':' separator, or nothing follows when it was empty.
  def->params = "FD$=\"" + list + "\"" + (params.len ? ":" : "") + std::string(params.sv());
}

// The field that FD$ names `name`, 0 when none.
uint16_t FieldNamed(const ScreenDef& def, const FieldLists& l, Val name) {
  Val params = ValOf(def.params);
  for (uint16_t n = 1; n <= def.fields.size(); ++n) {
    ParamSpan s = ScreenListItem(params, l.fd, n);
    Val item = TextTrim(Val(params.ptr + s.off, s.len), kTrimBoth);
    if (item.len && item.sv() == name.sv()) return n;
  }
  return 0;
}

// Whether the comma list parameter `name` names the field's variable.
bool Lists(const ScreenDef& def, Val name, Val var) {
  // Items are trimmed and compared exactly; a missing parameter or an empty variable name gives
  // false.
  ScratchScope scope;
  Val list = ScreenItem(def, Find(def, name));
  if (!list.len || !var.len) return false;
  uint16_t count = ListCount(list, ',');
  for (uint16_t i = 1; i <= count; ++i)
    if (TextTrim(ListField(list, ',', i), kTrimBoth).sv() == var.sv()) return true;
  return false;
}

// The position of the variable in EDIT$, 0 when it is not there.
int16_t EditPosition(const ScreenDef& def, Val var) {
  ScratchScope scope;
  Val list = ScreenItem(def, Find(def, "EDIT$"_v));
  if (!list.len || !var.len) return 0;
  uint16_t count = ListCount(list, ',');
  for (uint16_t i = 1; i <= count; ++i)
    if (TextTrim(ListField(list, ',', i), kTrimBoth).sv() == var.sv()) return int16_t(i);
  return 0;
}

// A FILEDEF$ item: NAME{FILE}, or the file and field numbers separated by ';'.
bool FileLink(Val item, uint8_t* file, uint16_t* field) {
  ScratchScope scope;
  item = TextTrim(item, kTrimBoth);
  if (!item.len) return false;
  uint16_t fl = 0, fd = 0;
  if (TextFindChar(item, '{', kPlain) != kNone) {
    if (ParseFieldRef(item, &fl, &fd)) return false;
  } else {
    fl = uint16_t(ListFieldToInt(item, ';', 1));
    fd = uint16_t(ListFieldToInt(item, ';', 2));
  }
  if (!fl || fl > DictFileCount()) return false;
  *file = uint8_t(fl);
  *field = fd;
  return true;
}

// The data-file field named like the variable (its sigil dropped), 0 when none.
uint16_t SameNamedField(uint8_t file, Val var) {
  if (!file || file > DictFileCount() || !var.len) return 0;
  // "CUSTNO#" is looked up as "CUSTNO"; a nonpositive DictFieldByName result counts as none.
  if (CharInSet("$#%"_v, char(var.at(var.len - 1u)))) var.len--;
  int n = DictFieldByName(file, var);
  return n > 0 ? uint16_t(n) : 0;
}

// A valid FILEDEF$ item wins, then a link already set by the layout; only then is the same-named
// field of the screen's file linked. That field's type becomes 'A' and its lengths come from the
// dictionary, so this has to run after the field's type is read.
void LinkField(const ScreenDef& def, ScreenField* f, Val var, Val filedef) {
  // A field the layout already links keeps its link.
  if (FileLink(filedef, &f->file, &f->file_field) || f->file) return;
  uint16_t same = SameNamedField(def.file, var);
  if (!same) return;
  const FieldDef* fd = nullptr;
  if (DictField(def.file, same, &fd)) return;
  f->file = def.file;
  f->file_field = same;
  f->type = 'A';
  f->storage = f->input = fd->length;
}

}  // namespace

// Example: type 'D' with length 10 gives input 10, storage 8 and width 10. A 'V' field found by
// VPairLookup takes the letter and length from there, and a negative length becomes 0.
void ScreenFieldType(ScreenField* f, char type, uint16_t length) {
  if (type == 'V') {
    char letter = 'V';
    int16_t value = 0;
    if (VPairLookup(length, &letter, &value)) {
      if (!SysTestBits(kSysCompat, kCompatKeepV)) f->status = kVariableScreenField;
      letter = 'V';
      value = int16_t(length);
    }
    type = letter;
    length = uint16_t(std::max<int16_t>(0, value));
  }
  f->type = type;
  f->input = length;
  f->storage = type == 'D' ? std::min<uint16_t>(length, 8) : length;
  f->width = int16_t(length);
}

// CompleteNames must come first: it rewrites `params`, and every span found below points into the
// rewritten text.
void ScreenDefBuild(ScreenDef* def, uint8_t file) {
  CompleteNames(def);
  ScratchScope scope;
  Val params = ValOf(def->params);
  FieldLists l;
  l.fd = Find(*def, "FD$"_v);
  l.alarm = Find(*def, "ALARM$"_v);
  l.assign = Find(*def, "ASSIGN$"_v);
  l.perform = Find(*def, "PERFORM$"_v);
  l.updates = Find(*def, "UPDFIELDS$"_v);
  l.windows = Find(*def, "WINDOWS$"_v);
  l.filedef = Find(*def, "FILEDEF$"_v);
  l.widths = Find(*def, "WIDTHS$"_v);
  l.types = Find(*def, "TYPES$"_v);
  l.clear = Find(*def, "CLEAR$"_v);
  uint16_t count = uint16_t(def->fields.size());

  Val bounds = ScreenItem(*def, Find(*def, "BOUNDS$"_v));
  // Only a definition without preset bounds reads BOUNDS$ ("FIRST,LAST" as variable names). An
  // unknown first name, or a last field before the first (an unknown last name gives 0), clears
  // both.
  if (bounds.len && !def->bounds_first) {
    def->bounds_first = FieldNamed(*def, l, TextTrim(ListField(bounds, ',', 1), kTrimBoth));
    def->bounds_last = FieldNamed(*def, l, TextTrim(ListField(bounds, ',', 2), kTrimBoth));
    if (!def->bounds_first || def->bounds_last < def->bounds_first)
      def->bounds_first = def->bounds_last = 0;
  }
  // BEGINFLD% is 1-based and stored 0-based; when it is absent or 0 the result is 0.
  def->begin = uint16_t(std::max(0, ScreenParamInt(params, "BEGINFLD%"_v, 0) - 1));
  // When no file is given, the FILEDEF$ item after the last field (item count+1) names the
  // screen's file; an unusable item leaves it 0.
  if (!file) {
    uint16_t ignored = 0;
    (void)FileLink(ScreenItem(*def, ScreenListItem(params, l.filedef, uint16_t(count + 1))), &file,
                   &ignored);
  }
  def->file = file;
  // Bit 1 comes from UNICNDX% and bit 2 from AUTONDX%.
  def->index_flags = uint8_t((ScreenParamInt(params, "UNICNDX%"_v, 0) ? 1 : 0) |
                             (ScreenParamInt(params, "AUTONDX%"_v, 0) ? 2 : 0));
  def->keymap = ScreenParamInt(params, "KEYMAP%"_v, 0);
  (void)SysSet(kSysKeyMap, def->keymap);
  def->set = ScreenParamValue(params, "SET$"_v).str();
  def->ik1 = ScreenParamValue(params, "IK$(1)"_v).str();
  def->relopt = ScreenParamInt(params, "RELOPT%"_v, 0);
  // A negative MAX_IDS_ATTR% yields two empty attribute arrays; otherwise both are zero-filled to
  // that size.
  int16_t attrs = std::max<int16_t>(0, ScreenParamInt(params, "MAX_IDS_ATTR%"_v, 0));
  def->attrs[0].assign(size_t(attrs), 0);
  def->attrs[1].assign(size_t(attrs), 0);

  const ScreenGeometry& g = UiGeometry();
  uint16_t offset = 0;
  for (uint16_t n = 1; n <= count; ++n) {
    ScreenField& f = def->fields[n - 1u];
    f.var = ScreenListItem(params, l.fd, n);
    f.alarm = ScreenListItem(params, l.alarm, n);
    f.assign = ScreenListItem(params, l.assign, n);
    f.perform = ScreenListItem(params, l.perform, n);
    f.updates = ScreenListItem(params, l.updates, n);
    f.windows = ScreenListItem(params, l.windows, n);
    Val var = TextTrim(ScreenItem(*def, f.var), kTrimBoth);
    Val width = TextTrim(ScreenItem(*def, ScreenListItem(params, l.widths, n)), kTrimBoth);
    // A WIDTHS$ item overrides the width set from the type, and the clamp below still limits it.
    if (width.len) f.width = TextToInt(width);
    Val type = TextTrim(ScreenItem(*def, ScreenListItem(params, l.types, n)), kTrimBoth);
    if (type.len) f.type = char(type.at(0));
    // Runs after the TYPES$ override, so an automatic link's 'A' type replaces it.
    LinkField(*def, &f, var, ScreenItem(*def, ScreenListItem(params, l.filedef, n)));

    // A hidden field never becomes read-only. NOEDIT$, or a link to a file other than the
    // screen's, makes a field read-only except at `begin`. Next comes the EDIT$ position, and
    // otherwise the field number is its edit order.
    f.hidden = Lists(*def, "HIDDEN$"_v, var);
    if (f.hidden)
      f.edit = kEditHidden;
    else if ((Lists(*def, "NOEDIT$"_v, var) || (f.file && def->file && f.file != def->file)) &&
             n != def->begin)
      f.edit = kEditReadOnly;
    else if (int16_t pos = EditPosition(*def, var))
      f.edit = pos;
    else
      f.edit = int16_t(n);

    Val clear = TextTrim(ScreenItem(*def, ScreenListItem(params, l.clear, n)), kTrimBoth);
    f.flags = 0;
    // An absent or zero CLEAR$ item marks the field raw.
    if (!clear.len || TextToInt(clear) == 0) f.flags |= kFldRaw;
    if (f.file) f.flags |= kFldInFile;
    if (f.assign.len) f.flags |= kFldAssign;
    if (f.file && f.file == def->file) f.flags |= kFldOwnFile;
    if (f.perform.len) f.flags |= kFldPerform;
    if (f.updates.len) f.flags |= kFldUpdates;
    if (TextTrim(ScreenItem(*def, f.windows), kTrimBoth).len) f.flags |= kFldWindows;
    if (f.edit != kEditReadOnly) f.flags |= kFldEditable;
    if (f.alarm.len) f.flags |= kFldAlarm;

    // Room from the field's column to the right edge. Example: 80 columns, offset 2 and column 70
    // leave 8, so a width of 20 becomes 8; negative room gives width 0.
    int room = int(g.cols) - int(g.col_offset) - int(f.col);
    f.width = int16_t(std::clamp<int>(f.width, 0, std::max(0, room)));
    // A field whose definition failed takes no room in the buffers: nothing is ever stored.
    if (f.status) f.storage = 0;
    // Values lie back to back in one buffer. Storages 10, 8 and 0 give offsets 0, 10 and 18, and a
    // total of 18.
    f.value_off = offset;
    offset = uint16_t(offset + f.storage);
  }
  def->total = offset;
}

// Linear search by identity string; the first match wins.
ScreenDef* ScreenDefFind(Val identity) {
  for (const std::unique_ptr<ScreenDef>& d : g_ui.screens.defs)
    if (d->identity == identity.sv()) return d.get();
  return nullptr;
}

// The returned pointer stays valid while the unique_ptr remains in `defs`, even across vector
// growth.
ScreenDef* ScreenDefPush(std::unique_ptr<ScreenDef> def) {
  g_ui.screens.defs.push_back(std::move(def));
  return g_ui.screens.defs.back().get();
}

}  // namespace orv
