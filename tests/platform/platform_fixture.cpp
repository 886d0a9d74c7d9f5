// The recording window class and the per-test window system.
#include "platform_fixture.h"

#include <cstdio>

#include "platform/input.h"
#include "platform/timer.h"

namespace orv::platform {

// Known codes come from the table. Any other code prints as "0x" and at least four uppercase hex
// digits: 0x1234 gives "0x1234" and 0x12345 gives "0x12345". The 16-byte buffer holds "0x", eight
// digits and the terminator.
std::string MessageName(uint32_t msg) {
  static const std::map<uint32_t, const char*> kNames = {
      {WM_CREATE, "CREATE"},
      {WM_DESTROY, "DESTROY"},
      {WM_SETFOCUS, "SETFOCUS"},
      {WM_KILLFOCUS, "KILLFOCUS"},
      {WM_ENABLE, "ENABLE"},
      {WM_CLOSE, "CLOSE"},
      {WM_KEYDOWN, "KEYDOWN"},
      {WM_KEYUP, "KEYUP"},
      {WM_CHAR, "CHAR"},
      {WM_SYSKEYDOWN, "SYSKEYDOWN"},
      {WM_SYSKEYUP, "SYSKEYUP"},
      {WM_SYSCHAR, "SYSCHAR"},
      {WM_COMMAND, "COMMAND"},
      {WM_NOTIFY, "NOTIFY"},
      {WM_TIMER, "TIMER"},
      {WM_USER, "USER"},
      {WM_VKEYTOITEM, "VKEYTOITEM"},
      {0x88E0, "APP88E0"},
      {WM_HSCROLL, "HSCROLL"},
      {WM_VSCROLL, "VSCROLL"},
      {WM_LBUTTONDOWN, "LBUTTONDOWN"},
      {WM_LBUTTONUP, "LBUTTONUP"},
  };
  auto it = kNames.find(msg);
  if (it != kNames.end()) return it->second;
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%04X", msg);
  return buf;
}

// On WM_CREATE the Recorder comes from the creation parameters rather than the window's user data,
// and the window's title becomes its logged name. The CREATE line itself is then logged like any
// other message.
intptr_t RecordingProc(WindowSystem& ws, Hwnd h, uint32_t msg, uintptr_t wp, intptr_t lp) {
  auto* rec = reinterpret_cast<Recorder*>(GetUserData(ws, h));
  if (msg == WM_CREATE) {
    auto* p = reinterpret_cast<const CreateParams*>(lp);
    rec = reinterpret_cast<Recorder*>(p->user);
    rec->names[h.v] = std::string(p->title);
  }
  // Windows with no Recorder, and the listed housekeeping messages, skip logging entirely, so logs
  // hold only the interactions the tests compare.
  if (!rec || msg == WM_PAINT || msg == WM_GETTEXT || msg == WM_SETTEXT || msg == WM_GETDLGCODE ||
      msg == WM_SHOWWINDOW || msg == WM_MOVE || msg == WM_SIZE)
    return DefWindowProc(ws, h, msg, wp, lp);
  // The count check keeps an unnamed window from being inserted into the map; such windows log as
  // "?".
  std::string name = rec->names.count(h.v) ? rec->names[h.v] : "?";
  std::string line = name + " " + MessageName(msg);
  switch (msg) {
    case WM_COMMAND:
      // Low word then high word, so id 77 with code 2 logs as "w COMMAND 77,2".
      line += " " + std::to_string(LoWord(wp)) + "," + std::to_string(HiWord(wp));
      break;
    case WM_NOTIFY: {
      // For WM_NOTIFY, lp points at a ListViewNotify; only LVN_KEYDOWN notifications also name the
      // key.
      auto* n = reinterpret_cast<const ListViewNotify*>(lp);
      line += " " + std::to_string(n->hdr.id) + "," + std::to_string(n->hdr.code) + " row " +
              std::to_string(n->row);
      if (n->hdr.code == LVN_KEYDOWN) line += " " + KeyName(n->vkey);
      break;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      line += " " + KeyName(uint16_t(wp));
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      line += " " + std::to_string(LoWord(wp)) + "," + std::to_string(HiWord(wp));
      break;
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_TIMER:
      // The raw wp goes in decimal, so a timer logs its id, as in "w TIMER 77".
      line += " " + std::to_string(wp);
      break;
    default:
      break;
  }
  rec->log.push_back(line);
  // The key leaves out the arguments appended above, so "w TIMER" matches a timer of any id.
  auto it = rec->on.find(name + " " + MessageName(msg));
  if (it != rec->on.end()) {
    // The callable is copied first so that it stays alive if it erases its own entry while
    // running; its result replaces DefWindowProc's.
    auto react = it->second;  // a reaction may remove itself from the map
    return react(h);
  }
  return DefWindowProc(ws, h, msg, wp, lp);
}

void PlatformTest::SetUp() {
  RuntimeTest::SetUp();
  // Each test starts from a fresh window system bound to the fixture's headless backend.
  SystemInit(ws, &backend);
  // A zero result is success; the class needs no extra window bytes.
  ASSERT_EQ(RegisterClass(ws, "Rec", RecordingProc, 0), 0);
}

void PlatformTest::TearDown() {
  SystemShutdown(ws);
  RuntimeTest::TearDown();
}

Hwnd PlatformTest::Top(const std::string& name, Hwnd owner, bool modal, int col, int row) {
  CreateParams p;
  p.class_name = "Rec";
  p.title = name;
  p.style = WS_VISIBLE | WS_CAPTION;
  p.rect = Cells(col, row, 40, 10);
  p.parent = owner;
  p.modal = modal;
  // Every window made here shares the fixture's single Recorder, so all their lines interleave in
  // one log.
  p.user = reinterpret_cast<intptr_t>(&rec);
  return CreateWindow(ws, p);
}

Hwnd PlatformTest::Child(const std::string& name, Hwnd parent, uint32_t id, int col, int row,
                         int w) {
  CreateParams p;
  p.class_name = "Rec";
  p.title = name;
  p.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  p.rect = Cells(col, row, w, 1);
  p.parent = parent;
  p.id = id;
  p.user = reinterpret_cast<intptr_t>(&rec);
  return CreateWindow(ws, p);
}

Status PlatformTest::RunScript(Hwnd w, Script script) {
  // The virtual clock moves only in wait steps, so the timer is due only at the last one.
  backend.Add(std::move(script.Wait(10)));
  SetTimer(ws, w, 77, 5);
  std::string name = rec.names[w.v];
  // The reaction kills the timer and posts quit, so the timer fires once and ends the loop.
  rec.on[name + " TIMER"] = [this](Hwnd self) {
    KillTimer(ws, self, 77);
    PostQuit(ws, 0);
    return intptr_t(0);
  };
  Status st = RunLoop(ws, {});
  // The reaction and every "name TIMER 77" line are removed, so a later TakeLog sees only what the
  // script caused.
  rec.on.erase(name + " TIMER");
  std::erase(rec.log, name + " TIMER 77");
  return st;
}

}  // namespace orv::platform
