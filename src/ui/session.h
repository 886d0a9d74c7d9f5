// The window system of a run and the backend it shows on: the terminal when standard input
// and output are terminals, else the headless backend, which takes its input from the script
// file named by ORVALE_SCRIPT (without one, the first wait for input ends the run with 129).
#ifndef ORVALE_UI_SESSION_H
#define ORVALE_UI_SESSION_H

#include <memory>
#include <string>

#include "core/val.h"
#include "platform/file_dialog_host.h"
#include "platform/headless.h"
#include "platform/system.h"
#include "platform/terminal.h"
#include "platform/uihost_window.h"

namespace orv {

// The environment variable naming a headless run's script.
inline constexpr const char* kUiScriptEnv = "ORVALE_SCRIPT";

struct UiSession {
  std::unique_ptr<platform::TerminalBackend> terminal;
  std::unique_ptr<platform::HeadlessBackend> headless;
  platform::WindowSystem ws;
  std::unique_ptr<platform::WindowUiHost> host;
  // The open and save dialogs (g_files.dialogs) while the session runs.
  std::unique_ptr<platform::WindowFileDialogs> dialogs;
};

// Starts the window system and binds the window layer to it. A script is used whenever
// ORVALE_SCRIPT is set, also in a terminal. 0; 164 when the script cannot be read, 163 when a
// line of it is wrong (`*error` says which); 143 when the terminal cannot be taken over.
Status UiSessionStart(UiSession& s, std::string* error);
// Closes every window, gives the terminal back and unbinds the window layer. A headless run
// writes its transcript (each box and chooser with its answer) to standard error.
void UiSessionEnd(UiSession& s);

}  // namespace orv

#endif  // ORVALE_UI_SESSION_H
