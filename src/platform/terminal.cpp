// The ncursesw terminal backend.
#include "platform/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/cp1252.h"
#include "platform/input.h"
#include "platform/look.h"
#include "platform/messages.h"
#include "platform/term_keys.h"
#include "platform/watch.h"

namespace orv::platform {

// The key code the backend teaches ncurses for the start of an SGR mouse report.
static constexpr int kMouseCode = kFirstSequenceCode - 1;
static constexpr int kDoubleClickMs = 400;

static void Emit(const char* s) {
  fflush(stdout);
  ssize_t n = write(STDOUT_FILENO, s, std::strlen(s));
  (void)n;  // a terminal that takes no more output is gone; the next read notices
}

static bool HasCapability(const char* name) {
  char* cap = tigetstr(name);
  return cap && cap != reinterpret_cast<char*>(-1) && *cap;
}

bool TerminalBackend::Open(std::string* error) {
  if (open_) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    *error = "standard input and output are not a terminal";
    return false;
  }
  // The terminal speaks UTF-8; the C library must too for the wide-character calls.
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  if (!newterm(nullptr, stdout, stdin)) {
    *error = "the terminal type is unknown to ncurses";
    return false;
  }
  open_ = true;
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(40);
  // Colours are started only when used: started, even the monochrome form gets colour codes.
  colour_ = UseColours(tigetnum("colors"), std::getenv("NO_COLOR")) && has_colors() &&
            start_color() == OK;
  lines_ = HasCapability("acsc");
  pairs_ = 0;
  // A terminal that describes a mouse key reports the mouse once asked: presses and
  // releases (1000) in the SGR form (1006), which has no limit on columns.
  if (HasCapability("kmous") && key_defined("\x1b[<") == 0) {
    define_key("\x1b[<", kMouseCode);
    Emit("\x1b[?1000h\x1b[?1006h");
    mouse_ = true;
  }
  const auto& seqs = KeySequences();
  for (size_t i = 0; i < seqs.size(); ++i) {
    int code = key_defined(seqs[i].seq.c_str());
    if (code == 0)
      define_key(seqs[i].seq.c_str(), kFirstSequenceCode + int(i));
    else if (code > 0)
      described_[code] = seqs[i].press;
  }
  return true;
}

void TerminalBackend::Close() {
  if (!open_) return;
  if (mouse_) Emit("\x1b[?1006l\x1b[?1000l");
  mouse_ = false;
  endwin();
  delscreen(set_term(nullptr));
  open_ = false;
}

void TerminalBackend::Size(int* cols, int* rows) const {
  *cols = open_ ? COLS : 80;
  *rows = open_ ? std::max(1, LINES - 1) : 23;
}

uint64_t TerminalBackend::Now() {
  using namespace std::chrono;
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool TerminalBackend::Read(int timeout_ms, bool* gone) {
  wint_t wc;
  wtimeout(stdscr, timeout_ms);
  int r = wget_wch(stdscr, &wc);
  if (r == ERR) {
    *gone = timeout_ms < 0;  // a read without time limit fails only when the terminal is gone
    return false;
  }
  if (r == KEY_CODE_YES && int(wc) == kMouseCode) return ReadMouse();
  if (r == KEY_CODE_YES && wc == KEY_MOUSE) return ReadOldMouse();
  if (r == KEY_CODE_YES && wc == KEY_RESIZE) {
    InputEvent ev;
    ev.kind = InputEvent::kResize;
    pending_.push_back(ev);
    return true;
  }
  KeyPress kp;
  bool alt = false;
  if (r == OK && wc == 27) {
    // Esc followed at once by another key is that key with Alt.
    wint_t next;
    wtimeout(stdscr, 0);
    int r2 = wget_wch(stdscr, &next);
    if (r2 != ERR && !(r2 == OK && next == 27)) {
      r = r2;
      wc = next;
      alt = true;
    }
  }
  auto described = r == KEY_CODE_YES ? described_.find(int(wc)) : described_.end();
  if (described != described_.end())
    kp = described->second;
  else if (!DecodeTermKey(r == KEY_CODE_YES, uint32_t(wc), &kp))
    return false;
  if (alt) {
    kp.mods |= kModAlt;
    kp.ch = 0;
  }
  std::vector<InputEvent> evs;
  ExpandKey(kp.vk, kp.mods, kp.ch, &evs);
  pending_.insert(pending_.end(), evs.begin(), evs.end());
  return true;
}

bool TerminalBackend::ReadMouse() {
  // "button;column;row" and M for a press, m for a release; the rest of the report is
  // already on its way, so each character is waited for only briefly.
  int v[3] = {0, 0, 0};
  int field = 0;
  wint_t wc;
  wtimeout(stdscr, 50);
  for (int n = 0; n < 24; ++n) {
    if (wget_wch(stdscr, &wc) != OK) return false;
    if (wc >= '0' && wc <= '9' && v[field] < 100000) {
      v[field] = v[field] * 10 + int(wc - '0');
    } else if (wc == ';' && field < 2) {
      ++field;
    } else if ((wc == 'M' || wc == 'm') && field == 2) {
      return wc == 'M' && Press(v[0], v[1], v[2]);
    } else {
      return false;
    }
  }
  return false;
}

bool TerminalBackend::ReadOldMouse() {
  // Button, column and row, each plus 32; button 3 is a release.
  int v[3];
  wint_t wc;
  wtimeout(stdscr, 50);
  for (int& n : v) {
    if (wget_wch(stdscr, &wc) != OK || wc < 32) return false;
    n = int(wc) - 32;
  }
  return Press(v[0], v[1], v[2]);
}

bool TerminalBackend::Press(int button, int col, int row) {
  // Only presses of the left and right buttons count (not motion, the wheel or modifiers).
  button &= ~(4 | 8 | 16);
  if ((button != 0 && button != 2) || col < 1 || row < 1 || row - 1 >= std::max(1, LINES - 1))
    return false;  // the status row takes no presses
  InputEvent ev;
  ev.kind = InputEvent::kPointer;
  ev.x = ox_ + col - 1;
  ev.y = oy_ + row - 1;
  ev.right = button == 2;
  uint64_t now = Now();
  if (!ev.right && ev.x == last_x_ && ev.y == last_y_ && now - last_press_ <= kDoubleClickMs) {
    ev.clicks = 2;
    last_x_ = -1;  // a third press starts again
  } else if (!ev.right) {
    last_x_ = ev.x;
    last_y_ = ev.y;
    last_press_ = now;
  }
  pending_.push_back(ev);
  return true;
}

int TerminalBackend::Next(InputEvent* ev, int timeout_ms, const char** why) {
  if (!open_) {
    *why = "the terminal is closed";
    return -1;
  }
  uint64_t until = timeout_ms < 0 ? 0 : Now() + uint64_t(timeout_ms);
  while (pending_.empty()) {
    int left = timeout_ms < 0 ? -1 : int(until > Now() ? until - Now() : 0);
    bool gone = false;
    if (!watched.empty()) {
      // The curses input may hold keys already read from the terminal: those come first.
      if (Read(0, &gone)) continue;
      int r = WaitInput(STDIN_FILENO, watched, left);
      if (r == 2) return 2;
      if (r < 0) {
        *why = "the terminal closed";
        return -1;
      }
      if (r == 0 && timeout_ms >= 0 && Now() >= until) return 0;
      continue;
    }
    if (!Read(left, &gone)) {
      if (gone) {
        *why = "the terminal closed";
        return -1;
      }
      if (timeout_ms >= 0 && Now() >= until) return 0;
    }
  }
  *ev = pending_.front();
  pending_.pop_front();
  return 1;
}

// The colour pair for fg on bg is 1 + fg * 8 + bg, set up on first use.
static attr_t CursesAttr(const Look& look, uint64_t* pairs) {
  attr_t a = A_NORMAL;
  if (look.attr & kAttrReverse) a |= A_REVERSE;
  if (look.attr & kAttrBold) a |= A_BOLD;
  if (look.attr & kAttrUnderline) a |= A_UNDERLINE;
  if (look.attr & kAttrDim) a |= A_DIM;
  if (look.fg >= 0 && look.bg >= 0) {
    int pair = 1 + look.fg * 8 + look.bg;
    if (!(*pairs & (uint64_t(1) << (pair - 1)))) {
      init_pair(short(pair), look.fg, look.bg);
      *pairs |= uint64_t(1) << (pair - 1);
    }
    a |= COLOR_PAIR(pair);
  }
  return a;
}

// A frame piece in UTF-8.
static const char* LineChar(Line line) {
  switch (line) {
    case Line::kHorizontal:
      return "\u2500";
    case Line::kVertical:
      return "\u2502";
    case Line::kTopLeft:
      return "\u250C";
    case Line::kTopRight:
      return "\u2510";
    case Line::kBottomLeft:
      return "\u2514";
    case Line::kBottomRight:
      return "\u2518";
    case Line::kNone:
      break;
  }
  return "";
}

void TerminalBackend::Present(const CellGrid& grid, const Rect& focus) {
  if (!open_) return;
  int cols = COLS, rows = std::max(1, LINES - 1);
  FollowFocus(grid.w, grid.h, cols, rows, focus, &ox_, &oy_);
  auto cell = [&](int cx, int y) {
    int gx = ox_ + cx, gy = oy_ + y;
    return gx < grid.w && gy < grid.h ? grid.at(gx, gy) : Cell{};
  };
  auto draw = [&](int y, auto&& at) {
    for (int x = 0; x < cols;) {
      Look look = LookOf(at(x), colour_);
      std::string utf8;
      int start = x;
      for (; x < cols && LookOf(at(x), colour_) == look; ++x) {
        Cell c = at(x);
        if (lines_ && c.line != Line::kNone)
          utf8 += LineChar(c.line);
        else
          utf8 += Cp1252ToUtf8(std::string(1, char(c.ch)));
      }
      wattrset(stdscr, CursesAttr(look, &pairs_));
      mvwaddnstr(stdscr, y, start, utf8.c_str(), int(utf8.size()));
    }
  };
  for (int y = 0; y < rows; ++y) draw(y, [&](int x) { return cell(x, y); });
  if (LINES > 1) {
    draw(LINES - 1, [&](int x) {
      Cell c;
      c.role = Role::kStatus;
      if (x > 0 && size_t(x - 1) < grid.status.size()) {
        uint8_t ch = uint8_t(grid.status[size_t(x - 1)]);
        c.ch = ch < 0x20 || ch == 0x7F ? uint8_t('?') : ch;
      }
      return c;
    });
  }
  wattrset(stdscr, A_NORMAL);
  int cx = grid.cursor_x - ox_, cy = grid.cursor_y - oy_;
  bool shown = grid.cursor_x >= 0 && cx >= 0 && cy >= 0 && cx < cols && cy < rows;
  curs_set(shown ? 1 : 0);
  wmove(stdscr, shown ? cy : 0, shown ? cx : 0);
  wrefresh(stdscr);
}

}  // namespace orv::platform
