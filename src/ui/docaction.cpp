// The action routine of document windows, the document commands and keys, the grid's
// notifications and the follow-up routine.
#include <algorithm>

#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "expr/sysvars.h"
#include "platform/controls.h"
#include "platform/focus.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "ui/docstate.h"
#include "ui/fieldentry.h"
#include "ui/keys.h"
#include "ui/mantstate.h"
#include "ui/popup.h"
#include "ui/screenaction.h"
#include "ui/screenkey.h"
#include "ui/screenparams.h"
#include "ui/state.h"

namespace orv {

using namespace platform;

namespace {

enum : uint16_t {
  kActLeaveLines = 36,
  kActLoadLine = 37,
  kActEnterLines = 35,
  kActTypeBox = 33,
  kActTypeBoxClose = 34,
  kActSetLines = 38,
  kActLoad = 41,
  kActSave = 42,
  kActClose = 29,
};
enum : uint16_t {
  kCmdNew = 1,
  kCmdTop = 2,
  kCmdPrv = 3,
  kCmdNxt = 5,
  kCmdBot = 6,
  kCmdFind = 7,
  kCmdSave = 8,
  kCmdIns = 9,
  kCmdDel = 10,
  kCmdImp = 14,
  kCmdDde = 16,
  kCmdPrn = 17,
};
// Grid actions. The grid's keys are not among them: they act as in the lines fields.
enum : uint16_t {
  kGridMenu = 100,
  kGridView = 101,
  kGridDelete = 106,
  kGridInsert = 107,
  kGridFind = 109,
  kGridSelect = 112,
  kGridFocus = 113,
};

bool InLines() {
  return SysTestBits(kSysScrStat, kScrInLines);
}

// Esc: from the lines back to the header; from the header, after confirming lost changes,
// to a cleared document in search mode; from the search, on a screen with a begin field, to a
// cleared document in the fields before it (mode 0, or 1 on the begin field itself); the window
// closes from the search without a begin field and from modes 0 and 1.
Status Escape(ScreenInst& inst, DocState& doc) {
  if (inst.mode >= 4) {
    if (Status st = DocLineStore(inst); st >= kSerious) return st;
    if (doc.doc_mode == kDocNavigation && doc.line_controls) {
      if (Status st = DocNavWrite(inst, doc)) return st >= kCancelled ? st : kOk;
      if (Status st = DocNavCloseUp(inst, doc, nullptr)) return st;
    }
    (void)DocLineControls(inst, false);
    (void)SysSetBits(kSysScrStat, kScrInLines, false);
    DocGridDraw(doc);
    std::vector<uint16_t> keys = MantKeyFields(inst, 0);
    int n = FieldStep(keys.empty() ? 0 : keys.back(), 1);
    if (n > 0 && (!inst.def->bounds_first || n < inst.def->bounds_first))
      (void)FieldGoto(uint16_t(n));
    inst.mode = 3;
    return kOk;
  }
  // A document read and changed is not dropped without the question, whichever field the
  // person went back to.
  if ((inst.mode == 3 || (inst.flags & kDocOpen)) && DocConfirmLoss(inst)) return kOk;
  if (inst.mode == 3) return DocClear(inst);
  if (inst.mode != 2 || !inst.def->begin) return 0x08;
  if (Status st = DocClear(inst)) return st;
  int first = FieldStep(0, 1);
  if (first > 0 && first <= inst.def->begin) FieldFocus(uint16_t(first));
  MantModeFromField(inst);
  return kOk;
}

// The document-type box's step for an action in mode 1: Up and PgUp -1, Down and PgDn +1.
int TypeBoxStep(const ScreenInst& inst, const DocState& doc, uint16_t action) {
  if (inst.mode != 1 || doc.type_box < 0) return 0;
  if (action == kActDown || action == ((kPageDownButton << 8) | kActButton)) return 1;
  if (action == kActUp || action == ((kPageUpButton << 8) | kActButton)) return -1;
  return 0;
}

// A field entered, by a click or as the focus moves. Among the header before the begin field,
// the begin field and the key, the field gives the mode (the follow-up opens or closes the type
// box). A click out of the lines onto the header or the summary leaves them, the line written
// (the summary's own leaving, action 36, is the follow-up's); one onto the key, the begin field
// or the header before it puts the person back in the line, on the field they left: the lines
// are left with Esc.
Status Entered(ScreenInst& inst, DocState& doc) {
  const ScreenDef& def = *inst.def;
  uint16_t n = inst.current;
  if (inst.mode == 4) {
    (void)SysSetBits(kSysScrStat, kScrInLines, true);
    bool in_lines = n >= def.bounds_first && n <= def.bounds_last;
    if (in_lines) doc.line_field = n;
    if (!doc.line_controls || in_lines) return kOk;
    MantModeFromField(inst);
    if (inst.mode == 5) return kOk;
    // The line is stored from the field being left, which the person goes back to if they stay.
    uint16_t left = doc.line_field;
    Status st = DocLineStore(inst);
    if (st < kSerious && inst.mode == 3) st = DocLineMove(inst, kActLeaveLines);
    if (st || inst.mode != 3) {
      if (st >= kSerious) return st;
      if (left >= def.bounds_first && left <= def.bounds_last) inst.current = left;
      return DocLineMove(inst, kActLoadLine);
    }
    return kOk;
  }
  std::vector<uint16_t> keys = MantKeyFields(inst, 0);
  uint16_t last_key = keys.empty() ? 0 : *std::max_element(keys.begin(), keys.end());
  bool header = n > last_key && (!def.bounds_first || n < def.bounds_first);
  if (header) doc.header_field = n;
  // A click from the header onto the key or a field before it is Esc then the click: the
  // document goes (a changed one after the question; "no" keeps it and the person in the
  // field they left) and the field clicked gives the mode.
  if (inst.mode == 3 && doc.depth == 1 && last_key && n <= last_key) {
    if (DocConfirmLoss(inst)) {
      int back = doc.header_field ? doc.header_field : FieldStep(last_key, 1);
      if (back > 0) FieldFocus(uint16_t(back));
      return kOk;
    }
    if (Status st = DocClear(inst)) return st;
    FieldFocus(n);
    MantModeFromField(inst);
    return kOk;
  }
  if (inst.mode <= 2) {
    uint8_t before = inst.mode;
    MantModeFromField(inst);
    if (inst.mode > 2) inst.mode = before;
  }
  return kOk;
}

// The close box: the document is closed with the window.
Status Close(ScreenInst& inst, DocState& doc, uint16_t action) {
  // In NAVIGATION mode the line being edited is written as the person leaves it.
  if (doc.doc_mode == kDocNavigation && doc.line_controls) {
    if (Status st = DocStoreShown(inst); st >= kSerious) return st;
    if (Status st = DocLineStore(inst); st >= kSerious) return st;
    if (Status st = DocNavWrite(inst, doc)) return st >= kCancelled ? st : kOk;
    if (Status st = DocNavCloseUp(inst, doc, nullptr)) return st;
  }
  if (inst.mode >= 3 && DocConfirmLoss(inst)) return kOk;
  // The screen's parameter file keeps what PARM_FILE_WRITE$ lists for the next time.
  if (Status st = MantAux("0"_v); st >= kSerious && g_ui.hooks.show_error)
    g_ui.hooks.show_error(st);
  ResultSetRelease(inst.file);
  (void)DocLineControls(inst, false);
  DocTypeBoxClose(doc);
  doc.closing = true;
  (void)ScreenClose(-1);
  return action == kActClose ? 8 : 4;
}

Status Command(ScreenInst& inst, DocState& doc, uint16_t k) {
  switch (k) {
    case kCmdNew:
      if (inst.mode >= 3 && DocConfirmLoss(inst)) return kOk;
      return DocClear(inst);
    case kCmdTop:
    case kCmdPrv:
    case kCmdNxt:
    case kCmdBot:
      if (inst.mode == 2) return DocFindNext(inst, k);
      // On a document a fast find showed, the next one it finds, once the person agrees to
      // lose what they changed.
      if (inst.mode == 3 && DocFindRemembered(inst))
        return DocConfirmLoss(inst) ? kOk : DocFindNext(inst, k);
      return inst.mode == 4 ? kNoData : kOk;
    case kCmdFind:
      return DocFastFind(inst);
    case kCmdSave:
      return DocSave(inst);
    case kCmdIns:
    case kCmdDel: {
      if (inst.mode != 4) return kNoData;
      if (Status st = DocLineStore(inst); st >= kSerious) return st;
      ScratchScope scope;
      Val param = ScreenParamValue(ValOf(inst.def->params), k == kCmdIns ? "LNINS$"_v : "LNDEL$"_v);
      Status st;
      if (doc.doc_mode == kDocNavigation) {
        // The records follow the lines; a line refused stays current as typed.
        st = DocNavShift(inst, doc, k == kCmdIns);
        if (st >= kCancelled && st < kSerious) return st;
      } else {
        st = k == kCmdIns ? LinesInsertParam(&doc.lines, param)
                          : LinesDeleteParam(&doc.lines, param);
      }
      if (st >= kSerious) {
        DocGridDraw(doc);
        if (g_ui.hooks.show_error) g_ui.hooks.show_error(st);
        return kOk;
      }
      return DocLineMove(inst, kActLoadLine);
    }
    case kCmdImp:
      return inst.mode == 4 ? DocImport(inst) : kNoData;
    case kCmdDde:
      return DocDelete(inst);
    case kCmdPrn:
      inst.flags ^= kDocPrint;
      return kOk;
  }
  return kOk;
}

// A command chosen on the grid's pop-up menu goes the way of its button, so that what it
// answers (a refusal, 127) is shown as for the button.
Status Press(const DocState& doc, uint16_t command) {
  (void)SysSet(kSysLastKey, 4);
  return Status(ScreenKey(doc.window, uint16_t((command << 8) | kActButton)));
}

// The grid's actions: the selected row becomes the current line, the pop-up menu's choices
// press commands.
Status GridAction(ScreenInst& inst, DocState& doc, uint16_t action, int row) {
  switch (action) {
    case kGridDelete:
      return Press(doc, kCmdDel);
    case kGridInsert:
      return Press(doc, kCmdIns);
    case kGridFind:
      return Press(doc, kCmdFind);
    case kGridMenu: {
      // "Visualizar,Insertar,Eliminar,Buscar": view, insert, delete a line, find.
      constexpr uint16_t kChoices[] = {kGridView, kGridInsert, kGridDelete, kGridFind};
      ScratchScope scope;
      Val items = g_ui.hooks.message ? g_ui.hooks.message("0026"_v) : Val();
      if (!items.len) items = "Visualizar,Insertar,Eliminar,Buscar"_v;
      int k = PopupMenu(doc.window, items, nullptr);
      if (k < 1 || k > 4) return kOk;
      return GridAction(inst, doc, kChoices[k - 1], row);
    }
    case kGridView:
    case kGridSelect:
    case kGridFocus: {
      if (row < 0) return kOk;
      if (Status st = DocLineStore(inst); st >= kSerious) return st;
      uint16_t line = uint16_t(std::min<int>(row + 1, doc.lines.in_use + 1));
      // In NAVIGATION mode the line left is written first; a refusal keeps the person on it.
      if (doc.doc_mode == kDocNavigation && doc.line_controls) {
        Status st = DocNavWrite(inst, doc);
        if (!st) st = DocNavCloseUp(inst, doc, &line);
        if (st >= kCancelled && g_ui.hooks.show_error) g_ui.hooks.show_error(st);
        if (st) return kOk;
      }
      LinesSetCurrent(&doc.lines, line);
      inst.mode = 4;
      (void)SysSetBits(kSysScrStat, kScrInLines, true);
      return DocLineMove(inst, kActLoadLine);
    }
  }
  return kOk;
}

// A key pressed while the grid has the focus. In the lines every key but Enter (which views
// the selected row) acts as in the lines fields: F8 and F9 delete and insert with the same
// refusals, Up and Down move the current line (127 above the first record), and the grid
// never moves its selection away from the current line on its own. Outside the lines F5, F8,
// F9, F11 and Esc act as in the fields; PgUp on the first row and PgDn on the last do
// nothing; other keys move the grid's selection. True when the key was acted on.
bool GridKey(const ListViewNotify& n) {
  switch (n.vkey) {
    case VK_RETURN:
      return false;
    case VK_ESCAPE:
    case VK_F1 + 4:
    case VK_F1 + 7:
    case VK_F1 + 8:
    case VK_F1 + 10:
      break;
    case VK_PRIOR:
    case VK_NEXT:
      if (InLines()) break;
      if (n.vkey == VK_PRIOR) return n.row <= 0;
      return n.row + 1 >= int(SendMessage(*g_ui.ws, n.hdr.from, LVM_GETITEMCOUNT));
    default:
      if (!InLines()) return false;
  }
  (void)ScreenKeyPressed(n.hdr.from, n.vkey);
  return true;
}

// The action itself, before what follows every action of the window.
Status Act(ScreenInst& inst, DocState& doc, uint16_t action) {
  if (int step = TypeBoxStep(inst, doc, action)) return DocTypeBoxStep(inst, doc, step);
  switch (action & 0xFF) {
    case kActCancel:
      return MovsAction(action);
    case kActDown:
    case kActUp:
    case kActLoadLine:
      return inst.mode == 4 ? DocLineMove(inst, action) : MovsAction(action);
    case kActLinesEnd:
      // Ctrl+End ends the document: it is saved from the header or the lines alike.
      return inst.mode >= 3 ? DocSave(inst) : kOk;
    case kActTypeBox:
      return DocTypeBoxOpen(inst, doc);
    case kActComboChosen:
      return doc.type_box >= 0 ? DocTypeBoxChosen(inst, doc) : kOk;
    case kActTypeBoxClose:
      DocTypeBoxClose(doc);
      return kOk;
    case kActEnterLines:
      (void)SysSetBits(kSysScrStat, kScrInLines, true);
      (void)SysSetBits(kSysScrStat, kScrWrapped, false);
      return DocLineMove(inst, kActLoadLine);
    case kActLeaveLines: {
      Status r = DocLineMove(inst, kActLeaveLines);
      return r < kSerious ? MovsAction(action) : r;
    }
    case kActFirstActivation: {
      std::vector<uint16_t> keys = MantKeyFields(inst, 0);
      return inst.mode == 2 && !keys.empty() ? FieldGoto(keys.front())
                                             : ScreenActionWinDefault(action);
    }
    default: {
      Status r = ScreenActionWinDefault(action);
      return r == kDataError ? MovsAction(action) : r;
    }
  }
}

}  // namespace

Status DocRoutine(uint16_t action, void* data) {
  // The state lives as long as the window's task, past any action closing the window.
  auto* doc = static_cast<DocState*>(data);
  ++doc->depth;
  Status r = MovsActionWin(action);
  --doc->depth;
  return r;
}

int32_t DocFollowRoutine(uint8_t mode_before, uint8_t mode_after, uint16_t action, void*) {
  return MovsFollow(mode_before, mode_after, action);
}

bool DocGridNotify(const ListViewNotify& n) {
  ScreenInst* inst = ScreenCurrent();
  DocState* doc = DocStateOf(inst);
  if (!doc || n.hdr.id < kIdGridFirst || n.hdr.id > kIdGridFirst + 3) return false;
  uint16_t action = 0;
  switch (n.hdr.code) {
    case LVN_KEYDOWN:
      return GridKey(n);
    case NM_RETURN:
    case NM_DBLCLK:
      action = kGridView;
      break;
    case NM_CLICK:
      action = kGridSelect;
      break;
    case NM_RCLICK:
      // The row is selected, then its pop-up menu offered.
      if (Status r = GridAction(*inst, *doc, kGridSelect, n.row); r >= kSerious) {
        if (g_ui.hooks.show_error) g_ui.hooks.show_error(r);
        return false;
      }
      action = kGridMenu;
      break;
    case NM_SETFOCUS:
      if (!InLines() && inst->mode != 4) action = kGridFocus;
      break;
  }
  if (!action) return false;
  // No key dispatch shows what the grid's actions give back: it is shown here, once.
  Status r = GridAction(*inst, *doc, action, n.row);
  if (r >= kSerious && g_ui.hooks.show_error) g_ui.hooks.show_error(r);
  if (ScreenCurrent() == inst && DocStateOf(inst)) DocModeLine(*inst);
  return r < kSerious;
}

Status MovsActionWin(uint16_t action) {
  ScreenInst* inst = ScreenCurrent();
  DocState* doc = DocStateOf(inst);
  if (!doc) return ErrReport(kScreenStructError, "MovsActionWin"_v, false);
  Status r = Act(*inst, *doc, action);
  if (ScreenCurrent() != inst || !DocStateOf(inst)) return r;
  // Leaving mode 1 by any way takes the document-type box away.
  if (inst->mode != 1) DocTypeBoxClose(*doc);
  // A button pressed with the mouse hands the keyboard back to the field being edited.
  if ((action & 0xFF) == kActButton && inst->current && g_ui.ws)
    if (ScreenField* f = ScreenFieldOf(inst->current); f && f->control)
      SetFocus(*g_ui.ws, f->control);
  if (r < kSerious && !(r & ~1)) DocModeLine(*inst);
  return r;
}

Status MovsAction(uint16_t action) {
  ScreenInst* inst = ScreenCurrent();
  DocState* doc = DocStateOf(inst);
  if (!doc) return ErrReport(kScreenStructError, "MovsAction"_v, false);
  uint16_t kind = action & 0xFF;
  Status r;
  if (kind == kActButton)
    r = Command(*inst, *doc, action >> 8);
  else if (kind == kActCancel)
    r = Escape(*inst, *doc);
  else if (kind == kActScreenClose || kind == kActClose)
    return Close(*inst, *doc, kind);
  else if (action == kActLeaveLines)
    r = DocSummary(*inst);
  else if (action == kActLoad)
    r = DocLoad(*inst);
  else if (action == kActSave)
    r = DocSave(*inst);
  else if (action == kActSetLines) {
    if (Status st = Entered(*inst, *doc)) return st;
    r = MantAction(action);
  } else {
    r = MantAction(action);
  }
  if (r == kNoData && inst->mode != 4) r = kOk;
  return r;
}

int32_t MovsFollow(uint8_t before, uint8_t after, uint16_t action) {
  ScreenInst* inst = ScreenCurrent();
  int32_t next = -1;
  bool in_lines = InLines();
  switch (after) {
    case 0:
    case 2:
      if (before == 1) next = kActTypeBoxClose;
      break;
    case 1:
      if (before != 1) next = kActTypeBox;
      break;
    case 3:
      if (before == 2) next = action == 0x0519 ? -1 : kActLoad;
      break;
    case 4:
      if (before == 2 && action != kActLoad && action != kActEnterLines && !in_lines) {
        next = kActLoad;
      } else if (before == 4 || action == kActEnterLines) {
        // Only a step between fields wraps; a bit left by another is no wrap.
        bool step = action == kActNext || action == kActBack;
        if (SysTestBits(kSysScrStat, kScrWrapped) && step) {
          (void)SysSetBits(kSysScrStat, kScrWrapped, false);
          bool first = inst && inst->def->bounds_first &&
                       inst->current == FieldStep(uint16_t(inst->def->bounds_first - 1u), 1);
          next = first ? kActDown : kActUp;
        }
      } else if (action == kActNext || action == kActDown) {
        next = in_lines ? kActLoadLine : kActEnterLines;
      } else if (action == kActBack || action == kActUp) {
        next = kActLoadLine;
      } else if (action == kActLoad) {
        next = kActEnterLines;
      }
      break;
    case 5:
      if (before == 4) next = kActLeaveLines;
      break;
    default:
      next = MantFollow(before, after, action);
      if (next == 27) next = -1;
  }
  return next == action ? -1 : next;
}

}  // namespace orv
