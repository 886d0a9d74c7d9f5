// Starting and stopping the window system; the transcript and failure record.
#include "platform/system.h"

#include "platform/compositor.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/window.h"

namespace orv::platform {

void SystemInit(WindowSystem& ws, Backend* backend) {
  ws.backend = backend;
  RegisterControlClasses(ws);
}

void SystemShutdown(WindowSystem& ws) {
  MenuTrackCancel(ws);
  // Top-level windows are destroyed topmost first. The loop walks a copy of zorder because
  // destroying a window may change zorder.
  for (Hwnd h : std::vector<Hwnd>(ws.zorder.rbegin(), ws.zorder.rend())) DestroyWindow(ws, h);
  for (size_t i = 0; i < ws.menus.size(); ++i)
    if (ws.menus[i].live)
      DestroyMenu(ws, Hmenu{(uint32_t(ws.menus[i].gen) << 16) | uint32_t(i + 1)});
  // Only the metrics survive the reset. The backend pointer becomes null and the captions go back
  // to their defaults.
  Metrics metrics = ws.metrics;
  ws = WindowSystem();
  ws.metrics = metrics;
}

const std::string& ButtonCaption(const WindowSystem& ws, int id) {
  static const std::string kUnknown = "?";
  // Ids outside 1..7 give "?" instead of indexing the array, so entry 0 is never returned.
  return id >= 1 && id <= 7 ? ws.button_captions[id] : kUnknown;
}

void Transcript(WindowSystem& ws, std::string line) {
  ws.transcript.push_back(std::move(line));
}

void Fail(WindowSystem& ws, Status code, std::string_view reason) {
  // Only the first failure and its report are kept; later calls return at once.
  if (ws.failure) return;
  ws.failure = code;
  ws.failure_report = std::string(reason) + "\n--- screen ---\n" + Snapshot(ws) +
                      "--- windows ---\n" + DumpTree(ws);
}

}  // namespace orv::platform
