// The Accept command, procedure windows and their contexts, the progress window and the
// selection window, driven through the headless window system as a person would.
#include <gtest/gtest.h>

#include <string>

#include "core/scratch.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "expr/execute.h"
#include "expr/sysvars.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "ui/accept.h"
#include "ui/keys.h"
#include "ui/procwin.h"
#include "ui/progress.h"
#include "ui/screen_fixture.h"
#include "ui/select.h"

namespace orv {
namespace {

using platform::Script;

class AcceptTest : public ScreenTest {
 public:
  void TearDown() override {
    ProgressClose();
    ScreenTest::TearDown();
  }
  Status Accept(const std::string& list, Script person, uint16_t flags = 0) {
    backend.Add(std::move(person));
    AcceptRequest r;
    r.title = "Datos"_v;
    ScratchScope scope;
    r.list = ValOf(list);
    r.flags = flags;
    return AcceptCommand(r);
  }
  std::string Slot(SlotAddress a) {
    ScratchScope scope;
    return SlotGet(a.group, a.item).str();
  }
  platform::Hwnd Label(platform::Hwnd h, int row, int col) {
    return GetDlgItem(ws, h, uint32_t(kIdLabelFirst + row * UiGeometry().cols + col));
  }
};

TEST_F(AcceptTest, ProgressRangesAndSteps) {
  struct Case {
    uint32_t total;
    int steps;
    uint32_t step;
    intptr_t range, position;
  } cases[] = {
      {100000, 3, 2, 50000, 3},  // halved once: each step of 2 moves the bar by 1
      {1000, 5, 1, 1000, 5},
      {0, 201, 0, 200, 1},       // cycles through 1 to 200
      {200000, 1, 3, 50000, 0},  // 3 / 4 leaves 3 in the accumulator
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    ASSERT_EQ(ProgressOpen(0, c.total), 0);
    EXPECT_EQ(g_ui.progress.total, uint32_t(c.range));
    for (int i = 0; i < c.steps; ++i) ASSERT_EQ(ProgressStep(c.step), 0);
    EXPECT_EQ(SendMessage(ws, g_ui.progress.child, platform::PBM_GETPOS), c.position);
    ProgressClose();
    EXPECT_FALSE(ProgressIsOpen());
  }
}

TEST_F(AcceptTest, ProgressCancelAnswers122UntilClosed) {
  for (const char* how : {"click", "esc"}) {
    SCOPED_TRACE(how);
    ASSERT_EQ(ProgressOpen(300, 10), 0);
    ASSERT_EQ(ProgressStep(0), 0);
    backend.Add(std::string(how) == "click" ? Script().Click(kIdProgressCancel)
                                            : Script().Key("Esc"));
    EXPECT_EQ(ProgressStep(0), kCancelled);
    EXPECT_EQ(ProgressStep(0), kCancelled);
    EXPECT_EQ(ProgressText("x"_v), kCancelled);
    ProgressClose();
    ASSERT_EQ(ProgressOpen(300, 10), 0);
    EXPECT_EQ(ProgressStep(0), 0);
    ProgressClose();
  }
}

TEST_F(AcceptTest, SelectionWindowChoices) {
  struct Case {
    const char* name;
    Script person;
    uint16_t flags;
    int choice;
  } cases[] = {
      {"esc in the list", Script().Key("Esc"), kSelectOwnWindow | kSelectListBox, 0},
      {"double click on the third", Script().DoubleClick(kIdSelectList, 2),
       kSelectOwnWindow | kSelectListBox, 3},
      {"down and enter in the list", Script().Key("Down").Key("Enter"),
       kSelectOwnWindow | kSelectListBox, 2},
      {"second button", Script().Click(kIdSelectFirstButton + 1), kSelectOwnWindow, 2},
      {"esc on the buttons", Script().Key("Esc"), kSelectOwnWindow, 0},
      // Up takes the first button when none is pushed, Down the next.
      {"up, down and enter on the buttons", Script().Key("Up").Key("Down").Key("Enter"),
       kSelectOwnWindow, 2},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend.Add(std::move(c.person));
    platform::Hwnd h;
    EXPECT_EQ(SelectFromList("Elija"_v, "uno,dos,tres,cuatro"_v, c.flags, &h), c.choice);
    EXPECT_EQ(SysGet(kSysStat), c.choice);
    SelectClose(h);
    EXPECT_FALSE(IsWindow(ws, h));
    EXPECT_EQ(WinTop(), platform::Hwnd{});
  }
  EXPECT_EQ(SelectFromList(""_v, "a"_v, kSelectOwnWindow, nullptr), int(kNone));
  EXPECT_EQ(SelectFromList("T"_v, ""_v, kSelectOwnWindow, nullptr), 0);
}

TEST_F(AcceptTest, ButtonGridAlwaysFits) {
  for (int n : {1, 4, 30, 500, 5000})
    for (int w : {1, 80, 640})
      for (int h : {1, 48, 480}) {
        ButtonGrid g = ButtonGridFor(n, w, h, 0, 0);
        EXPECT_GE(g.cols * g.rows, std::min(n, std::max(w, 1) * std::max(h, 1))) << n << " " << w;
        EXPECT_GE(g.width, 1);
        EXPECT_GE(g.height, 1);
        // Inside the area, where the area has room for a pixel per button.
        if (g.cols <= w) {
          EXPECT_LE(g.cols * g.width, w) << n << " " << w << " " << h;
        }
        if (g.rows <= h) {
          EXPECT_LE(g.rows * g.height, h) << n << " " << w << " " << h;
        }
      }
}

TEST_F(AcceptTest, ProcedureWindowOpensWithTitleAndLines) {
  ASSERT_EQ(ProcWindowOpen(40, 5, "Aviso,Linea uno,Linea dos"_v), 0);
  platform::Hwnd h = WinTop();
  ASSERT_EQ(g_ui.procwin.count, 1);
  EXPECT_EQ(g_ui.procwin.windows[0], h);
  EXPECT_EQ(GetWindowText(ws, h), "Aviso");
  EXPECT_EQ(UiGeometry().cols, 40);
  ASSERT_TRUE(Label(h, 2, 1));
  EXPECT_EQ(GetWindowText(ws, Label(h, 2, 1)), "Linea uno");
  EXPECT_EQ(GetWindowText(ws, Label(h, 3, 1)), "Linea dos");
  EXPECT_EQ(g_ui.procwin.context, 1);
  // PRINT at the cursor moves the cursor past the text.
  ProcContext().row = 4;
  ProcContext().col = 2;
  ASSERT_EQ(ProcPrint("Hola"_v), 0);
  EXPECT_EQ(GetWindowText(ws, Label(h, 4, 2)), "Hola");
  EXPECT_EQ(ProcContext().col, 6);
}

TEST_F(AcceptTest, ClosingAfterSelectingTheFirstWindow) {
  ASSERT_EQ(ProcWindowOpen(30, 4, "Uno"_v), 0);
  platform::Hwnd first = WinTop();
  ASSERT_EQ(ProcWindowOpen(30, 4, "Dos"_v), 0);
  platform::Hwnd second = WinTop();
  ASSERT_EQ(ProcWindowSelect(1), 0);
  EXPECT_EQ(WinTop(), first);
  ASSERT_EQ(ProcWindowClose(), 0);
  // The newest window goes; the first stays current with its own context.
  EXPECT_FALSE(IsWindow(ws, second));
  EXPECT_TRUE(IsWindow(ws, first));
  EXPECT_EQ(g_ui.procwin.current, 1);
  EXPECT_EQ(g_ui.procwin.context, 1);
  ASSERT_EQ(ProcWindowClose(), 0);
  EXPECT_EQ(g_ui.procwin.context, 0);
  EXPECT_EQ(ProcWindowClose(), kDataOutBound);
}

TEST_F(AcceptTest, RefusedSelectionsAndTheNinthWindow) {
  ASSERT_EQ(ProcWindowOpen(20, 3, "A"_v), 0);
  for (int n : {0, 2, -1, 9}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(ProcWindowSelect(n), kDataError);
    EXPECT_EQ(g_ui.procwin.context, 1);
    EXPECT_EQ(g_ui.procwin.current, 1);
  }
  for (int i = 2; i <= 7; ++i) ASSERT_EQ(ProcWindowOpen(20, 3, "A"_v), 0) << i;
  // The eighth opens, without a context of its own; a ninth has no place.
  EXPECT_EQ(ProcWindowOpen(20, 3, "A"_v), kNone);
  EXPECT_EQ(g_ui.procwin.count, 8);
  EXPECT_EQ(ProcWindowOpen(20, 3, "A"_v), kDataOutBound);
  EXPECT_EQ(g_ui.procwin.count, 8);
  // The restore closes what was opened since the note.
  ASSERT_EQ(ProcWindowsRestore(2), 0);
  EXPECT_EQ(g_ui.procwin.count, 2);
  EXPECT_EQ(g_ui.procwin.context, 2);
}

TEST_F(AcceptTest, KgsAndTotStartWithTheSumAndGiveTheirValues) {
  Status st = Accept("'Kgs:':'26':,'Tot:':'26': /ASSIGN$=\"0,_SCRF1#+_SCRF2#\"",
                     Script().Type("3").Key("Enter").Click(kIdOk));
  ASSERT_EQ(st, 0);
  // Tot started as the sum of both, 0, which shows empty; Kgs has what was typed.
  EXPECT_EQ(Slot(kSlotAcceptValues), "'3.00',''");
  EXPECT_EQ(WinTop(), platform::Hwnd{});
  EXPECT_EQ(ScreenCount(), 0);
}

TEST_F(AcceptTest, TheSecondAcceptStartsWithTheFirstOnesValues) {
  const std::string list = "'Nombre:':'A10':NOM$,'Clave:':'P8':PW$,'Pais:':'A4':PA$:'ES'";
  ASSERT_EQ(
      Accept(list, Script().Type("Ana").Key("Enter").Type("secreto").Key("Enter").Type("FR").Click(
                       kIdOk)),
      0);
  EXPECT_EQ(Eval("NOM$"), "Ana");
  EXPECT_EQ(Eval("PW$"), "secreto");
  EXPECT_EQ(Eval("PA$"), "FR");
  // The password is not remembered.
  EXPECT_EQ(Slot(kSlotAcceptValues), "'Ana','','FR'");
  ASSERT_EQ(Accept(list, Script().Click(kIdOk)), 0);
  EXPECT_EQ(Eval("NOM$"), "Ana");
  EXPECT_EQ(Eval("PW$"), "");
  // A field with a default starts with it, not with the remembered value.
  EXPECT_EQ(Eval("PA$"), "ES");
}

TEST_F(AcceptTest, EscapeCancelsUnlessOnCancelRefuses) {
  EXPECT_EQ(Accept("'A:':'A4':AA$", Script().Type("x").Key("Esc")), kCancelled);
  EXPECT_EQ(WinTop(), platform::Hwnd{});
  Status st = Accept("'A:':'A4':AA$ /ON_CANCEL$=\"1\"", Script().Key("Esc").Type("y").Click(kIdOk));
  EXPECT_EQ(st, 0);
  EXPECT_EQ(Eval("AA$"), "y");
}

TEST_F(AcceptTest, SelectionLimitsMakeTheCondition) {
  // Each limit is its reference with "{}" and operator, followed by the typed value as a
  // literal; the field of the current file is what the condition compares.
  struct Case {
    const char* list;
    const char* typed;  // into the first field
    const char* condition;
    const char* values;
  } cases[] = {
      {"'Desde:':'A6':CODE{}>=,'Hasta:':'A6':CODE{}<=", "a", "CODE{}>='a'", "'a',''"},
      {"'Cod:':'A6':CODE{}>=,'Nombre:':'A20':NAME{}==", "b2", "CODE{}>='b2'", "'b2',''"},
      // A quote typed stays inside the literal, whatever else follows it.
      {"'Cod:':'A6':CODE{}>=", "O'B", "CODE{}>=\"O'B\"", "\"O'B\""},
      {"'Cod:':'A6':CODE{}>=", "x'||\"", "CODE{}>=('x'+\"'\"+'||\"')", "'x'||\"'"},
      // Without an operator, or without "{}", a field is no limit.
      {"'Cod:':'A6':CODE{}", "a", "", "'a'"},
      {"'Cod:':'A6':CODE$", "a", "", "'a'"},
  };
  ASSERT_EQ(DataFileOpen(1, kModeCurrent), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    ASSERT_EQ(Accept(c.list, Script().Type(c.typed).Click(kIdOk)), 0);
    EXPECT_EQ(Slot(kSlotAcceptCondition), c.condition);
    EXPECT_EQ(Slot(kSlotAcceptValues), c.values);
    if (!*c.condition) continue;
    // The condition holds for the record whose code is what was typed, not for an empty one.
    Eval("CODE{}=''");
    EXPECT_EQ(EvalCondition(ValOf(c.condition)), 0);
    std::string literal =
        std::string(c.condition).substr(std::string(c.condition).find('=', 7) + 1);
    Eval("CODE{}=" + literal);
    ASSERT_EQ(Eval("FN$TRIM(CODE{})"), c.typed);
    EXPECT_EQ(EvalCondition(ValOf(c.condition)), 1);
  }
  ASSERT_EQ(Accept("'Desde:':'A4':COD{}>=,'Hasta:':'A4':COD{}<=,'Tipo:':'A2':TIPO{}==",
                   Script().Type("a").Key("Enter").Type("m").Click(kIdOk)),
            0);
  EXPECT_EQ(Slot(kSlotAcceptCondition), "COD{}>='a'&&COD{}<='m'");
  EXPECT_EQ(Slot(kSlotAcceptValues), "'a','m',''");
}

TEST_F(AcceptTest, SizeFromFieldsAndNoLabels) {
  backend.Add(Script().Click(kIdOk));
  AcceptRequest r;
  r.list = "'Uno:':'A4':U$"_v;
  r.flags = kAcceptSizeFromFields | kAcceptNoLabels;
  uint16_t cols = UiGeometry().cols, rows = UiGeometry().rows;
  ASSERT_EQ(AcceptCommand(r), 0);
  EXPECT_EQ(UiGeometry().cols, cols) << "the geometry is put back";
  EXPECT_EQ(UiGeometry().rows, rows);
}

}  // namespace
}  // namespace orv
