// Building a menu bar in the window system.
#include "ui/menubar.h"

#include <string_view>
#include <utility>

#include "core/list.h"
#include "core/status.h"
#include "platform/menu.h"
#include "ui/state.h"

namespace orv {

using platform::Hmenu;

namespace {

// Yields the text before the first comma of a title, or the whole title when it has no comma.
std::string_view FirstField(Val title) {
  return ListField(title, ',', 1).sv();
}

}  // namespace

bool MenuBarBuilder::Start() {
  if (!g_ui.ws) return false;
  bar_ = platform::CreateMenu(*g_ui.ws);
  // Drops levels left open from an earlier bar, so the new bar's first entries go onto the bar
  // itself.
  open_.clear();
  return bool(bar_);
}

Status MenuBarBuilder::Popup(Val title) {
  if (!bar_) return kDataError;
  Hmenu sub = platform::CreateMenu(*g_ui.ws);
  // The innermost open pop-up takes the new one, or the bar when none is open, so Popup after
  // Popup nests one level deeper.
  Hmenu parent = open_.empty() ? bar_ : open_.back();
  if (!sub || !platform::AppendSubMenu(*g_ui.ws, parent, FirstField(title), sub))
    return kWindowsControlError;
  // Pushed only after it was attached, so a failed pop-up leaves the open levels as they were.
  open_.push_back(sub);
  return kOk;
}

Status MenuBarBuilder::Item(uint16_t id, Val title) {
  if (!bar_) return kDataError;
  Hmenu parent = open_.empty() ? bar_ : open_.back();
  return platform::AppendMenuItem(*g_ui.ws, parent, FirstField(title), id) ? kOk
                                                                           : kWindowsControlError;
}

Status MenuBarBuilder::Close() {
  if (!open_.empty()) open_.pop_back();
  return kOk;
}

Hmenu MenuBarBuilder::Finish() {
  open_.clear();
  // Handing the bar over leaves bar_ empty, so the destructor no longer destroys it.
  return std::exchange(bar_, Hmenu{});
}

MenuBarBuilder::~MenuBarBuilder() {
  if (bar_ && g_ui.ws) platform::DestroyMenu(*g_ui.ws, bar_);
}

}  // namespace orv
