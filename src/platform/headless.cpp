// Scripted input on a virtual clock.
#include "platform/headless.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "core/cp1252.h"
#include "core/status.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/watch.h"

namespace orv::platform {

// Each event of the expanded key press becomes one non-wait step, so a single key can add several
// steps, such as modifier downs and ups.
Script& Script::Key(uint16_t vk, uint8_t mods) {
  std::vector<InputEvent> evs;
  ExpandKey(vk, mods, 0, &evs);
  for (const InputEvent& e : evs) steps_.push_back(Step{e, 0, false});
  return *this;
}

Script& Script::Key(std::string_view name) {
  uint16_t vk;
  uint8_t mods;
  if (!ParseKeyName(name, &vk, &mods)) {
    // Only the first unknown name is kept as the error. The call still returns `*this`, so a chain
    // of builders goes on.
    if (error_.empty()) error_ = "unknown key: " + std::string(name);
    return *this;
  }
  return Key(vk, mods);
}

Script& Script::Type(std::string_view text) {
  // The text is read as unsigned bytes, so CP1252 characters above 127 give codes above 127 rather
  // than negative values.
  for (unsigned char c : text) {
    uint16_t vk;
    uint8_t mods;
    CharToKey(c, &vk, &mods);
    std::vector<InputEvent> evs;
    // The character itself is passed as `ch`, so the key-down carries it even for a VK_PACKET key,
    // for which KeyChar would give 0.
    ExpandKey(vk, mods, c, &evs);
    for (const InputEvent& e : evs) steps_.push_back(Step{e, 0, false});
  }
  return *this;
}

// An item of -1 means the click names no item.
static Script::Step Pointer(InputEvent::Kind kind, uint32_t id, int item) {
  Script::Step s;
  s.ev.kind = kind;
  s.ev.id = id;
  s.ev.item = item;
  return s;
}

Script& Script::Click(uint32_t id, int item) {
  steps_.push_back(Pointer(InputEvent::kClick, id, item));
  return *this;
}

Script& Script::DoubleClick(uint32_t id, int item) {
  steps_.push_back(Pointer(InputEvent::kDoubleClick, id, item));
  return *this;
}

Script& Script::RightClick(uint32_t id, int item) {
  steps_.push_back(Pointer(InputEvent::kRightClick, id, item));
  return *this;
}

Script& Script::Menu(uint32_t id) {
  steps_.push_back(Pointer(InputEvent::kMenu, id, -1));
  return *this;
}

Script& Script::Press(int x, int y, uint8_t clicks, bool right) {
  Step s;
  s.ev.kind = InputEvent::kPointer;
  s.ev.x = x;
  s.ev.y = y;
  s.ev.clicks = clicks;
  s.ev.right = right;
  steps_.push_back(s);
  return *this;
}

// A message-box answer is a click on the control whose id is the button id, such as IDOK.
Script& Script::Answer(int button) {
  return Click(uint32_t(button));
}

Script& Script::Wait(uint32_t ms) {
  Step s;
  s.wait = true;
  s.wait_ms = ms;
  steps_.push_back(s);
  return *this;
}

// The whole text must be a number: "12x" and "" fail. "-3" parses, so callers reject negative
// values themselves.
static bool Number(std::string_view s, long* out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), *out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

Status ParseScript(std::string_view text, Script* out, std::string* error) {
  static constexpr std::pair<const char*, int> kAnswers[] = {
      {"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT}, {"retry", IDRETRY},
      {"ignore", IDIGNORE}, {"yes", IDYES},       {"no", IDNO}};
  int line_no = 0;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // A final line without a newline uses up the rest of the text.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos || line[start] == '#') continue;
    line.remove_prefix(start);
    size_t sp = line.find(' ');
    std::string_view verb = line.substr(0, sp);
    // `rest` keeps the raw text after the first space, so `type` keeps inner spaces. `args` splits
    // on single spaces and skips the empty pieces that runs of spaces leave.
    std::string_view rest = sp == std::string_view::npos ? "" : line.substr(sp + 1);
    std::vector<std::string_view> args;
    for (size_t i = 0; i < rest.size();) {
      size_t j = rest.find(' ', i);
      if (j == std::string_view::npos) j = rest.size();
      if (j > i) args.push_back(rest.substr(i, j - i));
      i = j + 1;
    }
    auto bad = [&](const std::string& why) {
      *error = "line " + std::to_string(line_no) + ": " + why;
      return kDataError;
    };
    // `b` starts at -1, so a click without an item passes -1 (no item).
    long a = 0, b = -1;
    if (verb == "key") {
      if (args.size() != 1) return bad("key takes one key name");
      out->Key(args[0]);
      // The error the builder recorded becomes this line's data error.
      if (!out->error().empty()) return bad(out->error());
    } else if (verb == "type") {
      std::string cp;
      if (!Utf8ToCp1252(rest, &cp)) return bad("text is not UTF-8");
      out->Type(cp);
    } else if (verb == "click" || verb == "dblclick" || verb == "rclick") {
      if (args.empty() || args.size() > 2 || !Number(args[0], &a) || a < 0 ||
          (args.size() == 2 && (!Number(args[1], &b) || b < 0)))
        return bad(std::string(verb) + " takes a control id and an optional item");
      if (verb == "click")
        out->Click(uint32_t(a), int(b));
      else if (verb == "dblclick")
        out->DoubleClick(uint32_t(a), int(b));
      else
        out->RightClick(uint32_t(a), int(b));
    } else if (verb == "press" || verb == "dblpress" || verb == "rpress") {
      // Column and row must each lie in 0..9999.
      if (args.size() != 2 || !Number(args[0], &a) || !Number(args[1], &b) || a < 0 || b < 0 ||
          a > 9999 || b > 9999)
        return bad(std::string(verb) + " takes a column and a row");
      out->Press(int(a), int(b), verb == "dblpress" ? 2 : 1, verb == "rpress");
    } else if (verb == "menu") {
      if (args.size() != 1 || !Number(args[0], &a) || a < 0) return bad("menu takes an item id");
      out->Menu(uint32_t(a));
    } else if (verb == "answer") {
      auto it = std::find_if(std::begin(kAnswers), std::end(kAnswers),
                             [&](const auto& p) { return args.size() == 1 && args[0] == p.first; });
      if (it == std::end(kAnswers))
        return bad("answer takes ok, cancel, abort, retry, ignore, yes or no");
      out->Answer(it->second);
    } else if (verb == "wait") {
      // A wait is limited to 0..86400000 ms.
      if (args.size() != 1 || !Number(args[0], &a) || a < 0 || a > 86400000)
        return bad("wait takes milliseconds");
      out->Wait(uint32_t(a));
    } else {
      return bad("unknown step: " + std::string(verb));
    }
  }
  return kOk;
}

void HeadlessBackend::Add(Script more) {
  for (auto& s : more.steps()) script_.steps().push_back(s);
}

// Returns 2 when WaitInput reports 2 for a watched device, 1 with the next scripted event, 0 when
// the timeout passes on the virtual clock, and -1 with `*why` set when the script has run out.
int HeadlessBackend::Next(InputEvent* ev, int timeout_ms, const char** why) {
  // Watched devices are real: their input is taken as soon as it is there.
  if (!watched.empty() && WaitInput(-1, watched, 0) == 2) return 2;
  auto& steps = script_.steps();
  while (!steps.empty()) {
    Script::Step& s = steps.front();
    if (!s.wait) {
      *ev = s.ev;
      steps.pop_front();
      return 1;
    }
    // A poll (timeout 0) that meets a pending wait returns 0 without moving the clock.
    if (timeout_ms == 0) return 0;
    // A negative timeout lets the whole wait elapse; otherwise the clock moves by at most the
    // timeout. For example, a 500 ms wait with timeout 200 moves the clock 200, leaves 300 and
    // returns 0. A later call with timeout 500 moves it 300, drops the step and goes on to the
    // next one.
    uint32_t adv = timeout_ms < 0 ? s.wait_ms : std::min<uint32_t>(s.wait_ms, uint32_t(timeout_ms));
    now_ += adv;
    s.wait_ms -= adv;
    if (s.wait_ms == 0) steps.pop_front();
    // When the wait equals the timeout exactly, the step is dropped and 0 is still returned.
    if (timeout_ms > 0 && adv == uint32_t(timeout_ms)) return 0;
  }
  *why = "the input script is exhausted while a loop waits for input";
  return -1;
}

void HeadlessBackend::Present(const CellGrid& grid, const Rect&) {
  // The grid is copied only while KeepFrames is on.
  if (keep_) frames_.push_back(grid);
}

}  // namespace orv::platform
