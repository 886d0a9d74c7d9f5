// The folder chooser.
#include "ui/folder.h"

#include <string>

#include "core/folders.h"
#include "core/hostpath.h"
#include "core/scratch.h"
#include "core/status.h"
#include "platform/chooser.h"
#include "ui/state.h"
#include "ui/windows.h"

namespace orv {

Val ChooseFolder(Val initial, Val title) {
  ScratchScope scope;
  // Without a window system there is no one to ask, so `initial` comes back.
  if (!g_ui.ws) return scope.Return(initial);
  std::string start;
  if (Status st = HostPath(initial.len ? initial : FolderCurrent(), &start))
    return scope.Return(ValError(st));
  Val caption = g_ui.hooks.message ? g_ui.hooks.message("0049"_v) : Val();
  std::string text = caption.str() + title.str();
  std::string chosen;
  Status st = platform::ChooseFolder(*g_ui.ws, WinTop(), text, start, &chosen);
  // A cancel returns `initial`; any other nonzero status becomes an error value.
  if (st == kCancelled) return scope.Return(initial);
  if (st) return scope.Return(ValError(st));
  return scope.Return(ValOf(chosen));
}

}  // namespace orv
