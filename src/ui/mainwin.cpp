// Opening the main window and running the application until it closes.
#include "ui/mainwin.h"

#include <algorithm>

#include "core/status.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "ui/state.h"
#include "ui/windows.h"
#include "ui/wintable.h"

namespace orv {

Status UiMainWindowRun(std::string_view title, platform::Hmenu bar, std::string_view banner) {
  if (!g_ui.ws) return kFeatureRemoved;
  // The main window is the run's backdrop: it fills the desktop.
  platform::Hwnd main =
      WinRegisterCreate(WinKindClass(kWinMain, title), title, WinKindStyle(kWinMain),
                        g_ui.ws->metrics.work_area, bar, WinMainProc);
  if (int slot = WinTableSlot(g_ui.table, main); slot >= 0) g_ui.table.show[slot] = kShowMaximised;
  if (!main) {
    if (bar) platform::DestroyMenu(*g_ui.ws, bar);
    return kScreenEnvError;
  }
  if (!banner.empty()) {
    const platform::Metrics& m = g_ui.ws->metrics;
    platform::Rect client = platform::ClientRect(*g_ui.ws, main);
    int w = int(banner.size()) * m.cell_w;
    platform::Rect r{std::max(0, (client.w - w) / 2) / m.cell_w * m.cell_w,
                     client.h / 2 / m.cell_h * m.cell_h, w, m.cell_h};
    platform::CreateControl(*g_ui.ws, main, "STATIC", banner, 0, r, 0);
  }
  return WinRunModal({});
}

}  // namespace orv
