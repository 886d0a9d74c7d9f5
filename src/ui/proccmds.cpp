// The procedure commands of the window layer.
#include "ui/proccmds.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/scratch.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "expr/sysvars.h"
#include "proc/keywords.h"
#include "ui/accept.h"
#include "ui/procwin.h"
#include "ui/progress.h"
#include "ui/select.h"
#include "ui/state.h"

namespace orv {

namespace {

// ACCEPT: the definition goes on the collection for READ, placed at the cursor.
Status Collect(Val definition) {
  int row = 0, col = 0;
  ProcCursorCell(&row, &col);
  // A cursor cell below 1 (0 when not placed) becomes 1: definition NAME at row 0, column 5 is
  // pushed as NAME/ROW=1/COL=5.
  std::string item = definition.str() + "/ROW=" + std::to_string(std::max(1, row)) +
                     "/COL=" + std::to_string(std::max(1, col));
  ScratchScope scope;
  return SlotPush(kAcceptFieldGroup, ValOf(item));
}

// READ: the definitions collected since the current context was pushed, then the argument.
Status Read(Val rest) {
  // first is the group's size when the current context was pushed, so definitions collected under
  // earlier contexts are skipped.
  uint16_t first = ProcContext().first, count = SlotCount(kAcceptFieldGroup);
  std::string list;
  for (uint16_t k = first; k < count; ++k) {
    ScratchScope scope;
    // The definitions are joined by commas and the argument follows after a space: A and B with
    // argument X give "A,B X".
    list += (list.empty() ? "" : ",") + SlotGet(kAcceptFieldGroup, k).str();
  }
  if (rest.len) list += " " + rest.str();
  ScratchScope scope;
  return AcceptInTopWindow(ValOf(list));
}

Status Bounds(Val list) {
  AcceptRequest r;
  r.list = list;
  r.flags = kAcceptSizeFromFields;
  return AcceptCommand(r);
}

Status WinMenu(Val title, Val items) {
  platform::Hwnd window;
  // The selection window is closed whatever was chosen, and the choice also goes into the status
  // variable.
  int choice = SelectFromList(title, items, kSelectOwnWindow, &window);
  SelectClose(window);
  (void)SysSet(kSysStat, choice);
  // Choices above 121 go back as a status; 121 or less, including no choice, report success.
  return choice > 121 ? Status(choice) : Status(kOk);
}

Status WinOpen(const CommandArgs& args) {
  if (TextTrim(args.Text(3), kTrimBoth).sv() == "PROGRESS") {
    ScratchScope scope;
    // The total is read from the text of argument 2; when that argument is not text, its integer
    // value is used instead. A negative total becomes 0.
    long total = std::strtol(args.Text(2).str().c_str(), nullptr, 10);
    if (!args.IsText(2)) total = args.Int(2);
    (void)ProgressOpen(args.Int(1), uint32_t(std::max(0L, total)));
    return kOk;
  }
  return ProcWindowOpen(args.Int(1), args.Int(2), args.Text(3));
}

Status WinProg(const CommandArgs& args) {
  // With text, the progress text is set; without it, ProgressStep(0) is called. Either way the
  // status is also stored in the status variable.
  Status st = args.Text(1).len ? ProgressText(args.Text(1)) : ProgressStep(0);
  (void)SysSet(kSysStat, st);
  return st;
}

}  // namespace

Status ProcWindowCommand(uint16_t op, const CommandArgs& args) {
  switch (op) {
    case kOpAccept:
      return Collect(args.Text(1));
    case kOpBounds:
      return Bounds(args.Text(1));
    case kOpColor:
      // The colours go into the current context, where PRINT uses them and WINOPEN copies them
      // into the next context.
      ProcContext().fg = args.Int(1);
      ProcContext().bg = args.Int(2);
      return kOk;
    case kOpLocate:
      // Negative coordinates become 0, which the context takes as not placed: LOCATE -3, 7 gives
      // row 0, column 7.
      ProcContext().row = uint16_t(std::max<int16_t>(0, args.Int(1)));
      ProcContext().col = uint16_t(std::max<int16_t>(0, args.Int(2)));
      return kOk;
    case kOpPrint:
      return ProcPrint(args.Text(1));
    case kOpRead:
      return Read(args.Text(1));
    case kOpWinMenu:
      return WinMenu(args.Text(1), args.Text(2));
    case kOpWinOpen:
      return WinOpen(args);
    case kOpWinClose:
      // The argument PROGRESS closes the progress window; any other argument closes the newest
      // procedure window.
      if (TextTrim(args.Text(1), kTrimBoth).sv() == "PROGRESS") {
        ProgressClose();
        return kOk;
      }
      return ProcWindowClose();
    case kOpWinSelect:
      return ProcWindowSelect(args.Int(1));
    case kOpWinProg:
      return WinProg(args);
    default:
      // The keyword's name goes with the error only when op is inside the keyword table; otherwise
      // an empty value is reported.
      return ErrReport(kDataError, op <= kOpLast ? kKeywordNames[op] : Val(), false);
  }
}

}  // namespace orv
