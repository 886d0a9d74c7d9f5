// The data files and the Alt+digit keys of maintenance and document windows.
#include "ui/winopen.h"

#include <string>

#include "core/list.h"
#include "core/scratch.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/fileset.h"
#include "data/relup.h"
#include "expr/sysvars.h"
#include "platform/focus.h"
#include "platform/messages.h"
#include "ui/controls.h"
#include "ui/keys.h"
#include "ui/screenparams.h"
#include "ui/state.h"

namespace orv {

using namespace platform;

// With no file of its own and no OPEN$, the screen opens nothing: kOk comes back at once and
// neither *opened nor *relations_base is touched.
Status WinOpenFiles(const ScreenInst& inst, bool* opened, uint16_t* relations_base) {
  ScratchScope scope;
  Val params = ValOf(inst.def->params);
  Val list = TextTrim(ScreenParamValue(params, "OPEN$"_v), kTrimBoth);
  Val own = ValFormat(8, "%u", unsigned(inst.file));
  if (!inst.file && !list.len) return kOk;
  // Without OPEN$ every other file of the dictionary goes in as "n;8," and the screen's own number
  // closes the list bare; with three files and the screen's file 2 the list is "1;8,3;8,2".
  if (!list.len) {
    std::string all;
    for (uint16_t n = 1; n <= DictFileCount(); ++n)
      if (n != inst.file) all += std::to_string(n) + ";8,";
    list = ValConcat(ValOf(all), own);
  } else if (inst.file) {
    // The first ';' field of the last comma item, trimmed, counts as the screen's file when it is
    // its number or a name the dictionary resolves to it; otherwise the own number is joined on.
    Val last = TextTrim(ListField(ListField(list, ',', ListCount(list, ',')), ';', 1), kTrimBoth);
    if (!ValEq(last, own) && DictFileByName(last) != inst.file) list = ValJoin(list, ","_v, own);
  }
  // _IER takes every outcome, the serious ones included, before the restore below.
  Status st = FileSetApply(list);
  (void)SysSet(kSysIer, st);
  if (st >= kSerious) {
    (void)FileSetApply(kFileSetRestore);
    return st;
  }
  *opened = true;
  *relations_base = RelationsDepth();
  // Relations load only for outcomes up to kEndOfFile and a screen with a file; a relations
  // failure of kSerious or more comes back with the files left open and *opened already set.
  if (st <= kEndOfFile && inst.file) {
    Val relopt = TextTrim(ScreenParamValue(params, "RELOPT%"_v), kTrimBoth);
    if (Status rel = RelationsLoad(inst.file, relopt); rel >= kSerious) return rel;
  }
  return kOk;
}

std::vector<Hwnd> WinCreateBar(Hwnd window, Val captions, std::span<const uint16_t> commands) {
  std::vector<Hwnd> made;
  if (commands.empty()) return made;
  ScratchScope scope;
  CellSize c = UiCell();
  Rect client = ClientRect(*g_ui.ws, window);
  int count = int(commands.size());
  // The leftover of the division centres the group: a client 305 wide with 3 commands gives
  // buttons 101 wide starting at 1.
  int width = client.w / count;
  int left = (client.w - width * count) / 2;
  for (int i = 0; i < count; ++i) {
    Rect r{left + i * width, 2, width, c.h};
    // A button that fails to be made is skipped, so `made` can be shorter than `commands` and its
    // indexes need not match them.
    if (Hwnd b = WinCreateButton(window, r, ListField(captions, ',', uint16_t(i + 1)).sv(),
                                 uint16_t(kIdNavFirst + commands[size_t(i)]), false))
      made.push_back(b);
  }
  return made;
}

WinAltButtons WinBarKeys(std::span<const uint16_t> commands) {
  WinAltButtons ids = {};
  // ids[0] stays 0, so Alt+0 presses nothing; only the first nine commands get keys, at ids[1] to
  // ids[9].
  for (size_t i = 0; i < commands.size() && i + 1 < ids.size(); ++i)
    ids[i + 1] = uint16_t(kIdNavFirst + commands[i]);
  return ids;
}

bool WinAltKey(WindowSystem& ws, Hwnd window, const WinAltButtons& ids, uint32_t msg,
               uintptr_t wp) {
  // The range check comes first, so `wp - '0'` only indexes for a digit.
  if ((msg != WM_SYSKEYDOWN && msg != WM_SYSCHAR) || wp < '0' || wp > '9' || !ids[wp - '0'])
    return false;
  // The character message that follows the key-down is swallowed, so the button is pressed once,
  // on the key-down.
  if (msg == WM_SYSCHAR) return true;
  uint16_t id = ids[wp - '0'];
  Hwnd button = GetDlgItem(ws, window, id);
  // A missing or disabled button still takes the key, so it goes no further.
  if (!button || !IsWindowEnabled(ws, button)) return true;
  SetFocus(ws, button);
  SendMessage(ws, window, WM_COMMAND, id);
  return true;
}

}  // namespace orv
