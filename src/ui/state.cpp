// The window layer's one state structure.
#include "ui/state.h"

namespace orv {

UiState g_ui;

void UiReset() {
  UiHooks hooks = g_ui.hooks;
  platform::SerialTable* serial = g_ui.serial;
  g_ui = UiState();
  g_ui.hooks = hooks;
  g_ui.serial = serial;
}

void UiUnbind() {
  g_ui.hooks = UiHooks();
  g_ui.serial = nullptr;
}

namespace {

// Puts the current cell into the window system's metrics, keeping the desktop's cell count.
void ApplyCell() {
  if (!g_ui.ws) return;
  platform::Metrics& m = g_ui.ws->metrics;
  CellSize c = UiCell();
  int cols = m.work_area.w / m.cell_w, rows = m.work_area.h / m.cell_h;
  m.cell_w = c.w;
  m.cell_h = c.h;
  m.work_area = platform::Rect{0, 0, cols * c.w, rows * c.h};
}

}  // namespace

void UiBind(platform::WindowSystem* ws) {
  g_ui.ws = ws;
  if (!ws) return;
  g_ui.system_cell = CellSize{ws->metrics.cell_w, ws->metrics.cell_h};
  ApplyCell();
}

CellSize UiCell() {
  return FontCell(g_ui.fonts, g_ui.system_cell);
}

bool UiFontAdd(int16_t cell_h, int16_t cell_w, int16_t weight, Val face) {
  if (!FontAdd(g_ui.fonts, cell_h, cell_w, weight, face, g_ui.system_cell)) return false;
  ApplyCell();
  return true;
}

}  // namespace orv
