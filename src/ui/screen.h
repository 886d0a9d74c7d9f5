// Screens: fields on a grid of cells, each bound to a variable and optionally to a field of a
// data file, with the shared definitions they are built from and the stack of open instances.
//
// A definition is loaded once (from a layout file and a parameter file, or from an inline
// field-definition list) and shared by every open instance with the same identity; it is
// freed when its last instance closes. An instance holds the values the user works on: the
// values and saved-values buffers (one slice per field, in field order) and, for a screen
// with a data file, copies of that file's record. Keys and actions go to the current
// instance (ui/screenkey.h); field entry is ui/fieldentry.h.
#ifndef ORVALE_UI_SCREEN_H
#define ORVALE_UI_SCREEN_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/val.h"
#include "platform/types.h"

namespace orv {

// Field flags.
enum : uint16_t {
  kFldRaw = 0x0001,       // CLEAR$ empty or 0: with a raw store request, no conversion
  kFldInFile = 0x0002,    // belongs to a data file
  kFldAssign = 0x0004,    // has ASSIGN$
  kFldOwnFile = 0x0010,   // belongs to the screen's own data file
  kFldPerform = 0x0020,   // has PERFORM$
  kFldUpdates = 0x0040,   // has UPDFIELDS$
  kFldWindows = 0x0100,   // has lookup options
  kFldEditable = 0x0200,  // edit mode not 0
  kFldAlarm = 0x0400,     // has ALARM$
};

// Edit modes: 0 read-only, kEditHidden no control, anything else editable in that tab order.
// Field 81 of a large screen also has edit mode 81: whether a field is hidden is kept apart.
inline constexpr int16_t kEditReadOnly = 0;
inline constexpr int16_t kEditHidden = 81;

// Where an item of the parameter text lies: offset and length (0: no such item).
struct ParamSpan {
  uint16_t off = 0, len = 0;
};

struct ScreenField {
  Status status = 0;  // 0, or what reading this field's definition gave
  uint16_t row = 0, col = 0;
  uint16_t storage = 0;  // bytes in the value buffers
  uint16_t input = 0;    // characters the user may type
  int16_t width = 0;     // width of the control in characters
  int16_t edit = 0;
  bool hidden = false;  // named in HIDDEN$: no control, never the focus
  uint8_t file = 0;
  uint16_t file_field = 0;
  uint16_t flags = 0;
  ParamSpan var, assign, alarm, perform, updates, windows;
  uint16_t value_off = 0;
  char type = 'A';
  platform::Hwnd control;
};

// A label of the layout: created in the top window whenever an instance opens.
struct ScreenLabel {
  uint16_t row = 0, col = 0;
  std::string text;
};

// The parts of an inline list item that the Accept command uses on confirmation.
struct ScreenInlineItem {
  std::string label, variable, fallback, target;
};

struct ScreenDef {
  uint16_t uses = 0;
  uint16_t bounds_first = 0, bounds_last = 0;  // the lines area, 0 when none
  uint16_t begin = 0;                          // BEGINFLD% - 1: created read-only
  uint16_t total = 0;                          // bytes of one value buffer
  uint8_t file = 0;
  uint8_t index_flags = 0;  // 1: UNICNDX%, 2: AUTONDX%
  int16_t open_status = 0;  // _SCRSTAT when loaded
  int16_t keymap = 0;
  uint16_t win_flags = 0;  // the flags of the last ScreenSetWin
  int16_t relopt = 0;
  std::string identity;
  std::string params;  // NAME="value" entries separated by ':'
  std::string set, ik1;
  std::vector<ScreenField> fields;  // field n at [n - 1]
  std::vector<ScreenLabel> labels;
  std::vector<int16_t> attrs[2];  // MAX_IDS_ATTR% entries each
  std::string caption;            // the "<?>" caption's text, when the layout has one
  bool has_caption = false;
  std::vector<ScreenInlineItem> items;  // a definition from an inline list: one per field
};

// The routines a task installs on its instance (ScreenActionSet). The action routine answers
// an action code with a status; the follow-up routine, called after a result of 0, answers the
// next action code, or -1 to end the chain.
using ScreenActionFn = Status (*)(uint16_t action, void* data);
using ScreenFollowFn = int32_t (*)(uint8_t mode_before, uint8_t mode_after, uint16_t action,
                                   void* data);

// Instance flags.
enum : uint8_t {
  kInstUnchecked = 0x80,  // another task's: ScreenActionSet leaves it, leaving is not checked
};

struct ScreenInst {
  ScreenDef* def = nullptr;
  uint8_t file = 0;
  uint16_t current = 0;  // the field being edited, 0 for none
  int16_t index = 1;     // INDEX%: the key used for navigation
  uint8_t mode = 0;
  uint8_t flags = 0;
  platform::Hwnd window;
  ScreenActionFn action = nullptr;
  ScreenFollowFn follow = nullptr;
  void* data = nullptr;
  std::string values, saved;         // def->total bytes each
  std::string record, saved_record;  // the data file's record size, when the screen has one
};

// The Ctrl+] scan collection of the edit fields' key filter.
inline constexpr uint16_t kScanBufferSize = 32;

struct ScreenStacks {
  std::vector<std::unique_ptr<ScreenDef>> defs;
  std::vector<std::unique_ptr<ScreenInst>> insts;  // bottom first
  int current = -1;                                // index into insts
  // The key filters' flags, shared by all fields.
  bool shift = false, ctrl = false, collecting = false;
  std::string scan;
  // The _SCRSTAT remembered at the start of the open in progress.
  int16_t open_status = 0;
};

// The screen-field variables' name patterns (text types and others).
inline constexpr Val kTextTypes = "ABCDF"_v;

// Bits of _SCRSTAT.
enum : int16_t {
  kScrNoLayout = 2,  // a missing layout file leaves a screen without fields
  kScrWrapped = 16,  // a tab step wrapped inside the lines area
  kScrPageKey = 64,  // change actions run for PgUp or PgDn
};

// What the caller of ScreenOpen gives.
struct ScreenOpenArgs {
  Val name;      // the files' base name (PAN and PPN)
  Val identity;  // empty: name followed by the number
  int32_t number = 1;
  uint16_t cols = 0, rows = 0;  // the task's geometry, for SCREENSIZE$
  uint8_t file = 0;             // 0: FILEDEF$ decides
  Val preset;                   // the entry preset, pushed for the first field entered
  uint16_t field_count = 0;     // 0: one field per FD$ item or layout field
};

// Pushes record `number` of the parameter file NAME.PPN on the parameter-record stack (the
// current record): 0 with *pushed false when there is no such file or record (or nobody
// serves parameter files), another status when reading it failed.
Status ScreenRecordOpen(Val name, int32_t number, bool* pushed);
// Removes the record ScreenRecordOpen pushed, when it pushed one.
void ScreenRecordClose(bool pushed);
// Loads or reuses the definition, opens an instance over it and makes it current; the layout's
// labels are created in the top window. 164 when the layout file is missing (unless bit 2 of
// _SCRSTAT), 177 when the definition cannot be built.
Status ScreenOpen(const ScreenOpenArgs& args);
// The identity the definition ScreenOpen opens is shared under: the given one, else the name
// followed by the number (pushed).
Val ScreenOpenIdentity(const ScreenOpenArgs& args);
// Builds a definition from an inline field-definition list ("'Label:':'A30':VAR:default:target"
// items, optionally " /" and a parameter text) and opens an instance over it. `flags` 0x80:
// every field on one row (the horizontal layout, one lines area); 0x100: no labels.
Status ScreenFromList(Val list, uint16_t flags);
// The identity a definition built from the list gets: the first max(1, 8 / fields) characters
// of each label, label after label, until it holds 8 characters or more.
std::string ScreenListIdentity(Val list);
// Closes instance n (-1: the current one): 177 when no such instance is open.
Status ScreenClose(int n);
// Makes instance n current (-1: only asks); the current instance, -1 when none.
int ScreenSelect(int n);
// Creates the field controls of the current screen in the top window; flag 1 creates none.
Status ScreenSetWin(uint16_t flags);

// The current instance, null when none.
ScreenInst* ScreenCurrent();
// Field n of the current screen (1-based), null when out of range.
ScreenField* ScreenFieldOf(uint16_t n);
// The number of open instances and of loaded definitions.
uint16_t ScreenCount();
uint16_t ScreenDefCount();
// An item of the current definition's parameter text, as a view into it.
Val ScreenItem(const ScreenDef& def, ParamSpan span);
// The field whose FD$ name is `name` on the current screen, 0 when none.
uint16_t ScreenFieldByName(Val name);
// Closes every instance and frees every definition.
void ScreenReset();

// The modes of the name hook beyond read (1) and write (5): the saved values.
inline constexpr int kHookSaved = 2;
// The expression language's name hook: a name that FD$ gives a field of the current screen
// reads as the field's value (mode 1; a blank logical reads "0"), its saved value (mode 2),
// and is written with the field's conversion, answering the value stored (mode 5). An error
// value 163 for any other name.
Val ScreenNameHook(Val name, int mode);

}  // namespace orv

#endif  // ORVALE_UI_SCREEN_H
