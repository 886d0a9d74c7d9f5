// Opening the main window and running the application until it closes.
#include "ui/mainwin.h"

#include <cstdio>

#include "core/cp1252.h"
#include "core/status.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "ui/state.h"
#include "ui/windows.h"

namespace orv {

Status UiMainWindowRun(std::string_view title, platform::Hmenu bar) {
  if (!g_ui.ws) {
    return kFeatureRemoved;
  }
  platform::Hwnd main =
      WinCreateScreenWindow(kWinMain, 0, title, bar, -1, -1, WinMainProc, nullptr);
  if (!main) {
    if (bar) platform::DestroyMenu(*g_ui.ws, bar);
    return kScreenEnvError;
  }
  Status st = WinRunModal({});
  if (st) {
    std::string report = Cp1252ToUtf8(g_ui.ws->failure_report);
    std::fprintf(stderr, "%s\n", report.c_str());
  }
  return st;
}

}  // namespace orv
