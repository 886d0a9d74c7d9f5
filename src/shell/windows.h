// The shell's use of the window layer: the window system of an interactive run, the main
// window with the application's menu, and the close request of the main window.
#ifndef ORVALE_SHELL_WINDOWS_H
#define ORVALE_SHELL_WINDOWS_H

#include <string_view>

#include "core/val.h"

namespace orv {

// Binds the window layer: the main window, the window count and closing every window, and
// the main window's actions (menu items, close requests, help).
void BindWindows();
// Starts the window system at once when the run is interactive (a terminal, or a script in
// ORVALE_SCRIPT), so that the first questions already come in windows; a batch run starts it
// only when a window is needed. 0, or the status of a failed start (reported).
Status WindowsStartIfInteractive();
// Shows a text read-only in the engine's text viewer, titled `title`; without a window
// system (a batch run) it goes to the questions' host as a box. 0, or the input's failure.
Status WindowsShowText(std::string_view title, std::string_view text);
// Shows the standard buttons in the language in use.
void WindowsApplyLanguage();
// Closes every window and gives the terminal back.
void WindowsEnd();

}  // namespace orv

#endif  // ORVALE_SHELL_WINDOWS_H
