// Choosing the backend of a run and starting the window system on it.
#include "ui/session.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/cp1252.h"
#include "core/files.h"
#include "core/fs.h"
#include "core/status.h"
#include "ui/state.h"
#include "ui/windows.h"

namespace orv {

Status UiSessionStart(UiSession& s, std::string* error) {
  const char* script_path = std::getenv(kUiScriptEnv);
  platform::Backend* backend = nullptr;
  if (!script_path && isatty(0) && isatty(1)) {
    s.terminal = std::make_unique<platform::TerminalBackend>();
    if (!s.terminal->Open(error)) {
      s.terminal.reset();
      return kScreenEnvError;
    }
    backend = s.terminal.get();
  } else {
    platform::Script script;
    if (script_path && *script_path) {
      std::string text;
      // The script's path is a host path given by whoever started the run.
      if (Status st = FsReadWhole(PosixFs(), script_path, 16u << 20, &text)) {
        *error = std::string(script_path) + ": cannot be read";
        return st == kFileNotFound ? kFileNotFound : st;
      }
      std::string why;
      if (platform::ParseScript(text, &script, &why)) {
        *error = std::string(script_path) + ": " + why;
        return kDataError;
      }
    }
    s.headless = std::make_unique<platform::HeadlessBackend>(std::move(script));
    backend = s.headless.get();
  }
  platform::SystemInit(s.ws, backend);
  if (s.terminal) {
    // The desktop is the terminal, and never smaller than the screens are written for.
    int cols = 0, rows = 0;
    s.terminal->Size(&cols, &rows);
    platform::Metrics& m = s.ws.metrics;
    m.work_area =
        platform::Rect{0, 0, std::max(cols, 80) * m.cell_w, std::max(rows, 24) * m.cell_h};
  }
  s.host = std::make_unique<platform::WindowUiHost>(s.ws);
  s.dialogs = std::make_unique<platform::WindowFileDialogs>(s.ws, [] { return WinTop(); });
  g_files.dialogs = s.dialogs.get();
  UiBind(&s.ws);
  return kOk;
}

void UiSessionEnd(UiSession& s) {
  if (g_ui.ws == &s.ws) UiBind(nullptr);
  // A headless run tells what its boxes and choosers asked and what they were answered.
  if (s.headless)
    for (const std::string& line : s.ws.transcript)
      std::fprintf(stderr, "%s\n", Cp1252ToUtf8(line).c_str());
  if (g_files.dialogs == s.dialogs.get()) g_files.dialogs = nullptr;
  platform::SystemShutdown(s.ws);
  s.dialogs.reset();
  s.host.reset();
  if (s.terminal) s.terminal->Close();
  s.terminal.reset();
  s.headless.reset();
}

}  // namespace orv
