// The window layer's state: the window system it draws on, the window table, the screen
// geometry, the fonts, and the hooks through which the layers above serve it.
//
// Everything lives in the one UiState below; UiReset and UiUnbind put the defaults back, so
// tests start each case from a fresh layer.
#ifndef ORVALE_UI_STATE_H
#define ORVALE_UI_STATE_H

#include <cstdint>
#include <string>

#include "platform/serial.h"
#include "platform/system.h"
#include "ui/accept.h"
#include "ui/cells.h"
#include "ui/combo.h"
#include "ui/docstore.h"
#include "ui/fonts.h"
#include "ui/procwin.h"
#include "ui/progress.h"
#include "ui/screen.h"
#include "ui/wintable.h"

namespace orv {

// The routines of the layers above that the window layer calls; the shell binds them.
struct UiHooks {
  // Receives an action code of a window (low byte the kind, high byte an argument) and
  // answers the screen's result: for a close request (17 from the main window, 28 from a
  // screen window) a non-zero low byte (main window) or a result above 0 (screen windows)
  // lets the window close. Null: close requests are granted, other actions ignored.
  int (*screen_key)(platform::Hwnd window, uint16_t action) = nullptr;
  // Reads record `record` of the parameter file `file` and pushes it as the newest item of
  // the parameter-record stack: 0, or 0xFFFF when there is no such file or record. Null: no
  // screen has parameters from a file.
  Status (*param_record_open)(Val file, int32_t record) = nullptr;
  // Removes the newest parameter record. Null: nothing to remove.
  Status (*param_record_close)() = nullptr;
  // Shows the error of a status code to the user. Null: it is only recorded.
  void (*show_error)(Status code) = nullptr;
  // The caption of a screen whose layout starts with the "<?>" marker: the main window's
  // title line with `text` in place of the application's title (its title when `text` is
  // empty). Null: the text itself.
  std::string (*caption)(Val text) = nullptr;
  // The text of a catalog message ("0080"), pushed. Null: the empty text.
  Val (*message)(Val number) = nullptr;
  // Appends a line to the program's OUTPUT file (the command-line option). Null: no file.
  Status (*output_line)(Val line) = nullptr;
  // A yes/no question with a catalog message's text (`number` "0097"; any other text is
  // asked as it stands): true for yes. Null: no.
  bool (*ask)(Val number) = nullptr;
  // Shows page "file,n" of a help file (F1 on a screen); a missing page is said in a box.
  // Null: F1 shows nothing.
  Status (*help_page)(Val reference) = nullptr;
  // Runs a task command; one whose first word names no task runs as `default_task` ("MantMain")
  // with the text as its parameters. Null: 163.
  Status (*run_task)(Val command, Val default_task) = nullptr;
  // Runs a field's lookup option (a task command whose task defaults to AcceptRun) for the
  // current field of the current screen. A maintenance window it opens may hand a record's
  // code back in *chosen. Null: 163.
  Status (*lookup)(Val option, std::string* chosen) = nullptr;
  // Prints one document from the current record of the current data file through the
  // report engine: `doc` the template (DOC$, ";PROC.PRX" allowed after it), `device` a device
  // string with "," for " /" (empty: asked), `docsets` DOCSETS$, `last_key` the document's
  // key value (empty: the current record's key). The status of the printing; 122 when the
  // user cancelled. Null: 163, nothing can print.
  Status (*print_document)(Val doc, Val device, Val docsets, Val last_key) = nullptr;
  // The application handler of an accept kind (5: DOCNAME$, a report printed with the
  // screen's parameters), called when an AcceptRun screen that asks for one is confirmed,
  // with the screen still current: 0 closes the screen, 163 when there is no handler for the
  // kind (the screen closes as confirmed, and the engine does the work of kinds 4, 6 and 7,
  // ui/acceptrun.h), another status below 128 keeps the screen open, a status of 128 or more
  // ends it with that status. Null: no handlers.
  Status (*accept_handler)(int kind) = nullptr;
  // The short form of AcceptRun for a parameter record of accept kind 5 (the task's
  // parameters): its ACBOUND$ asked as the report's limits window, then its report. Null:
  // the kind has no handler (163).
  Status (*accept_report)(Val params) = nullptr;
  // Writes a line to the trace log when the low byte of `bits` shares a bit with the trace
  // word (_TRACE). Null: no log.
  void (*trace_line)(Val text, uint16_t bits) = nullptr;
  // The application's own help for F1 on an Accept field, with the field's help reference
  // (HELP$, "," and the field's number): its status is F1's result, 163 leaves the field
  // to the help page. Null: F1 shows the help page.
  Status (*accept_help)(Val reference) = nullptr;
};

struct UiState {
  platform::WindowSystem* ws = nullptr;  // null: no window system, nothing can be shown
  CellSize system_cell;                  // the window system's own cell, without a font
  WinTable table;
  GeometryRecords geometry;
  FontTable fonts;
  // The application's name, which names the classes of window kinds 0 and 8 to 11.
  std::string app_name;
  UiHooks hooks;
  // The loaded screen definitions and the open screens.
  ScreenStacks screens;
  // The procedures' windows and screen-cursor contexts, and the progress window.
  ProcWinState procwin;
  ProgressState progress;
  // The combo boxes of ComboCreate by slot (null: free).
  platform::Hwnd combos[kComboSlots];
  // The document store's result sets.
  DocStoreState docs;
  // The engine's serial port table, which a scanner shares with the serial devices; the shell
  // binds it. Null: no scanner can be opened.
  platform::SerialTable* serial = nullptr;
};

extern UiState g_ui;

// Forgets the window system and puts the layer's own defaults back; the hooks and the serial
// port table stay bound.
void UiReset();
// Puts the default hooks back and forgets the serial port table.
void UiUnbind();
// Draws on `ws` from now on; its cell becomes the system cell and the current font's cell
// is applied to it.
void UiBind(platform::WindowSystem* ws);

// The cell in pixels: the current font's, else the system cell.
CellSize UiCell();
// Adds a font record (see FontAdd) and lays the window system out in its cell: the desktop
// keeps its size in cells, so that one character still takes one cell of the terminal.
bool UiFontAdd(int16_t cell_h, int16_t cell_w, int16_t weight, Val face);
// The geometry in use.
inline const ScreenGeometry& UiGeometry() {
  return GeometryInUse(g_ui.geometry);
}

}  // namespace orv

#endif  // ORVALE_UI_STATE_H
