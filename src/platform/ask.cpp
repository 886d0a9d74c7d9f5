// A list to choose from and a line to type, in small dialog windows.
#include "platform/ask.h"

#include <algorithm>

#include "core/status.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/focus.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace orv::platform {

namespace {

struct AskState {
  bool list = false;
  bool done = false;
  size_t chosen = 0;
  std::string text;
};

// Handles only WM_COMMAND and passes every other message on; until the window carries an AskState
// in its user data, commands are passed on too. Accepting stores the result and sets done before
// the window is destroyed, so Finish reports kOk; Cancel destroys it with done still false.
intptr_t AskProc(WindowSystem& ws, Hwnd h, uint32_t msg, uintptr_t wp, intptr_t lp) {
  auto* st = reinterpret_cast<AskState*>(GetUserData(ws, h));
  if (msg != WM_COMMAND || !st) return DefWindowProc(ws, h, msg, wp, lp);
  uint32_t id = LoWord(wp), code = HiWord(wp);
  if (id == uint32_t(IDOK) || (id == kAskList && code == LBN_DBLCLK)) {
    if (st->list) {
      intptr_t sel = SendMessage(ws, GetDlgItem(ws, h, kAskList), LB_GETCURSEL);
      // With no item highlighted (-1), OK and the double click do nothing and the dialog stays
      // open.
      if (sel < 0) return 0;
      st->chosen = size_t(sel);
    } else {
      st->text = GetWindowText(ws, GetDlgItem(ws, h, kAskText));
    }
    st->done = true;
    DestroyWindow(ws, h);
  } else if (id == uint32_t(IDCANCEL)) {
    DestroyWindow(ws, h);
  }
  return 0;
}

// Opens the dialog with OK and Cancel on its last row; null when it cannot be made.
Hwnd OpenAsk(WindowSystem& ws, Hwnd owner, std::string_view title, int cols, int rows,
             AskState* st) {
  // Registered once; without the class the dialog below is not made and that is reported.
  if (!FindClass(ws, "#Ask")) (void)RegisterClass(ws, "#Ask", AskProc, kClassDialog);
  // `st` goes to the window as its creation value; AskProc reads it back through the window's user
  // data.
  Hwnd h = CreateDialogWindow(ws, "#Ask", title, cols, rows, owner, reinterpret_cast<intptr_t>(st));
  if (!h) return {};
  const Metrics& m = ws.metrics;
  int bw = 10;
  // Both buttons share one width: at least 10, or the longer caption plus 4. With captions "OK"
  // and "Cancel" this is max(10, 6, 10) = 10.
  for (int id : {IDOK, IDCANCEL}) bw = std::max(bw, int(ButtonCaption(ws, id).size()) + 4);
  auto cell = [&](int c, int w) {
    return Rect{c * m.cell_w, (rows - 1) * m.cell_h, w * m.cell_w, m.cell_h};
  };
  // The buttons are right-aligned on the last row. For cols 30 and bw 10, OK covers columns 7 to
  // 16 and Cancel 19 to 28, which leaves a gap of 2 and a right margin of 1.
  CreateControl(ws, h, "BUTTON", ButtonCaption(ws, IDOK), WS_TABSTOP | BS_DEFPUSHBUTTON,
                cell(cols - 2 * bw - 3, bw), IDOK);
  CreateControl(ws, h, "BUTTON", ButtonCaption(ws, IDCANCEL), WS_TABSTOP, cell(cols - bw - 1, bw),
                IDCANCEL);
  return h;
}

// A failure of the dialog's run wins over everything else; otherwise done tells an accepted dialog
// from a cancelled one.
Status Finish(Status run, const AskState& st) {
  return run ? run : st.done ? kOk : kCancelled;
}

}  // namespace

Status AskChoice(WindowSystem& ws, Hwnd owner, std::string_view title,
                 const std::vector<std::string>& items, size_t* chosen) {
  AskState st;
  st.list = true;
  Status result = kCancelled;
  // An empty list opens no window. The result stays kCancelled, and the transcript still records
  // the question.
  if (!items.empty()) {
    const Metrics& m = ws.metrics;
    int desk_cols = m.work_area.w / m.cell_w, desk_rows = m.work_area.h / m.cell_h;
    size_t widest = title.size() + 4;
    for (const std::string& i : items) widest = std::max(widest, i.size() + 4);
    int cols = std::clamp(int(widest), 30, desk_cols);
    // One row per item plus 3 for the margin and button rows, with at least 5. Four items give 7
    // rows, and the list below gets rows - 2 = 5 of them.
    int rows = std::clamp(int(items.size()) + 3, 5, desk_rows - 2);
    Hwnd h = OpenAsk(ws, owner, title, cols, rows, &st);
    // Returns before the transcript and leaves `*chosen` untouched.
    if (!h) return kDataError;
    Hwnd list =
        CreateControl(ws, h, "LISTBOX", "", WS_TABSTOP | LBS_NOTIFY,
                      Rect{m.cell_w, 0, (cols - 2) * m.cell_w, (rows - 2) * m.cell_h}, kAskList);
    for (const std::string& i : items) SendText(ws, list, LB_ADDSTRING, 0, i);
    // The first item starts highlighted, so OK without moving chooses item 0.
    SendMessage(ws, list, LB_SETCURSEL, 0);
    SetFocus(ws, list);
    result = Finish(RunDialog(ws, h), st);
  }
  Transcript(ws, "choice \"" + std::string(title) + "\" (" + std::to_string(items.size()) +
                     " items) -> " +
                     (result == kOk          ? items[st.chosen]
                      : result == kCancelled ? "cancelled"
                                             : "failed"));
  // `*chosen` is written only when an item was chosen.
  if (result == kOk) *chosen = st.chosen;
  return result;
}

Status AskLine(WindowSystem& ws, Hwnd owner, std::string_view title, std::string_view label,
               uint16_t width, std::string* text) {
  AskState st;
  const Metrics& m = ws.metrics;
  int desk_cols = m.work_area.w / m.cell_w;
  // The field is the width plus one cell, at least 5 cells, and at most what fits after the label.
  // With width 20, a 6-character label and an 80-column desktop, field = 21 and cols = max(30, 31)
  // = 31.
  int field = std::clamp(int(width) + 1, 5, desk_cols - int(label.size()) - 4);
  int cols = std::clamp(int(label.size()) + field + 4, 30, desk_cols);
  Status result = kDataError;
  // The dialog has four rows: the label and field on row 1, the buttons on row 3.
  if (Hwnd h = OpenAsk(ws, owner, title, cols, 4, &st)) {
    CreateControl(ws, h, "STATIC", label, 0,
                  Rect{m.cell_w, m.cell_h, int(label.size()) * m.cell_w, m.cell_h}, 0);
    // The field starts with the caller's `*text`; EM_LIMITTEXT below caps what can be typed at
    // `width` characters.
    Hwnd edit = CreateControl(
        ws, h, "EDIT", *text, WS_TABSTOP | ES_AUTOHSCROLL,
        Rect{(int(label.size()) + 2) * m.cell_w, m.cell_h, field * m.cell_w, m.cell_h}, kAskText);
    SendMessage(ws, edit, EM_LIMITTEXT, width);
    SetFocus(ws, edit);
    result = Finish(RunDialog(ws, h), st);
  }
  Transcript(ws, "line \"" + std::string(title) + "\" -> " +
                     (result == kOk          ? "\"" + st.text + "\""
                      : result == kCancelled ? "cancelled"
                                             : "failed"));
  // `*text` keeps its old value unless the dialog was accepted.
  if (result == kOk) *text = st.text;
  return result;
}

}  // namespace orv::platform
