// Creating a screen window's controls in the cells of the geometry in use.
#include "ui/controls.h"

#include <algorithm>
#include <string>

#include "core/status.h"
#include "platform/controls.h"
#include "platform/focus.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "ui/keys.h"
#include "ui/state.h"

namespace orv {

using namespace platform;

namespace {

Hwnd Make(Hwnd window, std::string_view cls, std::string_view text, uint32_t style, const Rect& r,
          uint32_t id) {
  if (!g_ui.ws) return {};
  return CreateControl(*g_ui.ws, window, cls, text, style, r, id);
}

std::string Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

Hwnd WinCreateLabel(Hwnd window, int row, int col, std::string_view text) {
  if (!g_ui.ws) return {};
  const ScreenGeometry& g = UiGeometry();
  CellSize c = UiCell();
  // Labels inside the width are numbered row by row; one past the width would take the id of
  // a label on the next row, so those are numbered in a range of their own after the grid.
  uint32_t id = uint32_t(kIdLabelFirst + row * g.cols + col);
  if (col > g.cols)
    id = uint32_t(kIdLabelFirst + (g.rows + 2) * g.cols + row * kLabelColumnsPast + col - g.cols);
  if (Hwnd old = GetDlgItem(*g_ui.ws, window, id)) DestroyWindow(*g_ui.ws, old);
  Rect r{CellX(g, c, col), CellY(g, c, row), int(text.size()) * c.w, c.h};
  return Make(window, "STATIC", text, SS_RIGHT, r, id);
}

Hwnd WinCreateEdit(Hwnd window, uint16_t n, int x, int y, const EditSpec& field) {
  if (field.hidden) return {};
  CellSize c = UiCell();
  uint32_t style = WS_TABSTOP | ES_AUTOHSCROLL;
  if (field.type == 'L') style |= ES_RIGHT;
  if (field.read_only)
    style |= ES_READONLY;
  else if (field.type == 'P')
    style |= ES_PASSWORD;
  else if (std::string_view("NL123456789").find(field.type) != std::string_view::npos)
    style |= ES_RIGHT;
  uint32_t id = kIdFieldFirst + n - 1u;
  if (field.type == 'L' && field.check_box)
    return Make(window, "BUTTON", "", WS_TABSTOP | BS_CHECKBOX, Rect{x, y, 4 * c.w, c.h}, id);
  // A field a quarter cell left of its column still starts in that column's cell.
  int left = field.in_grid ? x : std::max(1, x - c.w / 4);
  int height = field.in_grid ? c.h - c.h / 8 : c.h;
  Hwnd h = Make(window, "EDIT", "", style, Rect{left, y, EditWidth(c, field.width), height}, id);
  if (h) SendMessage(*g_ui.ws, h, EM_LIMITTEXT, field.max_len ? field.max_len : field.width);
  return h;
}

Hwnd WinCreateButton(Hwnd window, const Rect& rect, std::string_view caption, uint16_t id,
                     bool image) {
  std::string text = Trimmed(caption);
  if (image) {
    // An image button shows its file's name, without folder and extension.
    size_t slash = text.find_last_of("\\/");
    if (slash != std::string::npos) text.erase(0, slash + 1);
    if (size_t dot = text.rfind('.'); dot != std::string::npos && dot > 0) text.erase(dot);
  }
  return Make(window, "BUTTON", text, WS_TABSTOP | BS_PUSHBUTTON, rect, id);
}

Hwnd WinCreateOkButton(Hwnd window) {
  if (!g_ui.ws) return {};
  if (Hwnd ok = GetDlgItem(*g_ui.ws, window, kIdOk)) return ok;
  const ScreenGeometry& g = UiGeometry();
  CellSize c = UiCell();
  Rect r{CellXFromRight(g, c, 14), CellYLastRow(g, c) - c.h / 2, 12 * c.w, c.h};
  return Make(window, "BUTTON", "Ok", WS_TABSTOP | BS_DEFPUSHBUTTON, r, kIdOk);
}

void WinStatusBar(Hwnd window, uint16_t flags) {
  const ScreenGeometry& g = UiGeometry();
  CellSize c = UiCell();
  int y = CellYLastRow(g, c);
  if (flags & 0x10) Make(window, "BUTTON", "", WS_TABSTOP, Rect{0, y, 60, c.h}, kIdStatusButton);
  int x = 1;
  if (flags & 0x20) {
    if (Hwnd h = Make(window, "EDIT", "", ES_READONLY, Rect{x, y, 7 * c.w, c.h}, kIdStatusField1))
      EnableWindow(*g_ui.ws, h, false);
    x += 7 * c.w;
  }
  if (flags & 0x40) {
    int w = std::max(c.w, CellsWide(g, c, -1) - x);
    if (Hwnd h = Make(window, "EDIT", "", ES_READONLY, Rect{x, y, w, c.h}, kIdStatusField2))
      EnableWindow(*g_ui.ws, h, false);
  }
}

Status WinSetItemText(Hwnd window, uint16_t id, std::string_view text) {
  if (!g_ui.ws) return kWindowsControlError;
  Hwnd h = GetDlgItem(*g_ui.ws, window, id);
  if (!h || !SetWindowText(*g_ui.ws, h, text)) return kWindowsControlError;
  return kOk;
}

}  // namespace orv
