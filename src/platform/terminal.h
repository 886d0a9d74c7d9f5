// The terminal backend on ncursesw: UTF-8 on the terminal, CP1252 inside. Keys become the
// key-down, character and key-up events a keyboard gives (modifiers included); when the
// terminal reports a mouse, presses of its buttons (xterm's SGR reports) become pointer
// events at desktop cells. The desktop is shown in colour (see look.h; the monochrome form
// without colours or with NO_COLOR set) through a view the size of the terminal less its
// last row, which holds the status line; the view follows the focused control when the
// desktop is larger. Waiting blocks in the terminal read until input or the timeout.
#ifndef ORVALE_PLATFORM_TERMINAL_H
#define ORVALE_PLATFORM_TERMINAL_H

#include <deque>
#include <map>
#include <string>

#include "platform/backend.h"
#include "platform/term_keys.h"

namespace orv::platform {

class TerminalBackend : public Backend {
 public:
  TerminalBackend() = default;
  ~TerminalBackend() override { Close(); }
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // Takes over the process's terminal. False (with the reason) when there is none.
  bool Open(std::string* error);
  // Gives the terminal back as it was.
  void Close();
  // The size of the desktop view in cells: the terminal less the status row.
  void Size(int* cols, int* rows) const;

  uint64_t Now() override;
  int Next(InputEvent* ev, int timeout_ms, const char** why) override;
  void Present(const CellGrid& grid, const Rect& focus) override;

 private:
  // Reads one key (waiting up to timeout_ms) into pending_; false when nothing came.
  bool Read(int timeout_ms, bool* gone);
  // Reads the rest of a mouse report into pending_: SGR (after "ESC [ <") or the older
  // form of three bytes (after "ESC [ M", the terminal's mouse key).
  bool ReadMouse();
  bool ReadOldMouse();
  // A report of `button` (0 left, 2 right, else ignored) pressed at 1-based (col, row).
  bool Press(int button, int col, int row);

  bool open_ = false;
  bool colour_ = false;  // colours, else the monochrome form
  bool lines_ = false;   // the terminal draws lines (frames as line-drawing characters)
  bool mouse_ = false;   // mouse reporting is switched on
  uint64_t pairs_ = 0;   // colour pairs set up so far, by number - 1
  // The last left press, for double clicks.
  uint64_t last_press_ = 0;
  int last_x_ = -1, last_y_ = -1;
  std::deque<InputEvent> pending_;
  // Codes the terminal description already gives some of our sequences (Ctrl+End ...).
  std::map<int, KeyPress> described_;
  int ox_ = 0, oy_ = 0;  // the view's origin on the desktop, in cells
};

}  // namespace orv::platform

#endif  // ORVALE_PLATFORM_TERMINAL_H
