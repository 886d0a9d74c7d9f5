// The AcceptRun task in both forms with its accept kinds, the Accept action routine's F1,
// PgDn and entry preset, STATSTEPS, and the standard windows around them (pop-up menu, combo
// boxes, folder chooser, the field menu), driven through the headless window system.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/scratch.h"
#include "core/slotmap.h"
#include "core/slots.h"
#include "core/text.h"
#include "expr/sysvars.h"
#include "platform/chooser.h"
#include "platform/compositor.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "proc/commands.h"
#include "proc/state.h"
#include "proc/task.h"
#include "ui/accept.h"
#include "ui/acceptrun.h"
#include "ui/combo.h"
#include "ui/fieldentry.h"
#include "ui/fieldmenu.h"
#include "ui/folder.h"
#include "ui/keys.h"
#include "ui/popup.h"
#include "ui/proccmds.h"
#include "ui/procwin.h"
#include "ui/progress.h"
#include "ui/screen_fixture.h"

namespace orv {
namespace {

using platform::Script;

// What the stand-ins of the layers above saw.
struct Seen {
  std::vector<std::string> calls;
};
Seen g_seen;

class AcceptRunTest : public ScreenTest {
 public:
  void SetUp() override {
    ScreenTest::SetUp();
    g_seen = Seen();
    g_ui.hooks.help_page = [](Val ref) {
      g_seen.calls.push_back("help " + ref.str());
      return Status(kOk);
    };
    // The procedure writes what it was given.
    Put("P.PRX", "R=WRITE('p.txt';-3;VAL$+.lf$)\r\n");
  }
  void TearDown() override {
    g_proc.hooks = ProcHooks();
    g_proc.bounded = false;
    ProgressClose();
    ScreenTest::TearDown();
  }
  Status Run(const std::string& params, Script person = Script(), uint16_t kind = kAcceptKindAuto) {
    backend.Add(std::move(person));
    ScratchScope scope;
    return AcceptRun(ValOf(params), kAcceptRunTaskFlags, kind);
  }
  std::string Detail() {
    ScratchScope scope;
    return ErrDetail().str();
  }
  std::string Written() { return Get("p.txt"); }
  std::string Field(uint16_t n) {
    ScratchScope scope;
    return TextTrim(FieldValue(n), kTrimBoth).str();
  }
};

TEST_F(AcceptRunTest, ShortFormRefusesWhatItCannotRun) {
  struct Case {
    const char* params;
    Status status;
    const char* detail;
  } cases[] = {
      {"PRCNAME$=\"P.PRX\"", kDataError, "ACBOUND$"},
      {"ACBOUND$=\"'Valor:':'A6':VAL$\"", kDataError, "ACCEPT_PRC%"},
      {"ACBOUND$=\"'Valor:':'A6':VAL$\":ACCEPT_PRC%=\"9\"", kDataError, "ACCEPT_PRC%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    Params("LIM", {c.params});
    EXPECT_EQ(Run("LIM,1"), c.status);
    EXPECT_NE(Detail().find(c.detail), std::string::npos) << Detail();
    EXPECT_EQ(WinTop(), platform::Hwnd{});
  }
  EXPECT_EQ(Run("NADA,1"), kFileNotFound);
}

TEST_F(AcceptRunTest, ShortFormRunsTheProcedureWithTheConfirmedValues) {
  Params("LIM", {"WINNAME$=\"Limites\":ACBOUND$=\"'Valor:':'A6':VAL$\":PRCNAME$=\"P.PRX\""});
  ASSERT_EQ(Run("LIM,1", Script().Type("abc").Click(kIdOk)), 0) << Detail();
  EXPECT_EQ(Written(), "abc\r\n");
  // Cancelled: nothing runs.
  std::remove("p.txt");
  EXPECT_EQ(Run("LIM,1", Script().Type("x").Key("Esc")), kCancelled);
  EXPECT_EQ(Written(), "<missing>");
}

TEST_F(AcceptRunTest, ParameterFileLoadsBeforeTheScreen) {
  Put("AJUSTES.DAT", "GUARDADO$='xyz';PRCNAME$='P.PRX'\r\n");
  Params("LIM", {"ACBOUND$=\"'Valor:':'A6':VAL$:GUARDADO$\":PARM_FILE$=\"AJUSTES.DAT\""});
  ASSERT_EQ(Run("LIM,1", Script().Click(kIdOk)), 0) << Detail();
  EXPECT_EQ(Written(), "xyz\r\n");
}

TEST_F(AcceptRunTest, TheReportKindsShortFormIsTheReportLayers) {
  g_ui.hooks.accept_report = [](Val params) {
    g_seen.calls.push_back("report " + params.str());
    return Status(kOk);
  };
  Params("LIM", {"ACBOUND$=\"'Desde:':'A6':COD${}>=\":DOCNAME$=\"LISTA.PDC\""});
  ASSERT_EQ(Run("LIM,1"), 0) << Detail();
  EXPECT_EQ(g_seen.calls, std::vector<std::string>{"report LIM,1"});
  // Without a report layer, nobody serves the kind.
  g_ui.hooks.accept_report = nullptr;
  EXPECT_EQ(Run("LIM,1"), kDataError);
  EXPECT_NE(Detail().find("ACCEPT_PRC%"), std::string::npos) << Detail();
}

// The application's handler: kind 6 taken (0), left to the engine (163), kept open for
// another try (1), and an error that ends the screen.
Status g_answer = kOk;

TEST_F(AcceptRunTest, TheApplicationsHandlerWins) {
  g_ui.hooks.accept_handler = [](int kind) {
    g_seen.calls.push_back("kind " + std::to_string(kind));
    return g_answer;
  };
  Params("LIM", {"ACBOUND$=\"'Valor:':'A6':VAL$\":PRCNAME$=\"P.PRX\""});
  g_answer = kOk;
  ASSERT_EQ(Run("LIM,1", Script().Type("a").Click(kIdOk)), 0);
  EXPECT_EQ(Written(), "<missing>");
  g_answer = kDataError;
  ASSERT_EQ(Run("LIM,1", Script().Type("b").Click(kIdOk)), 0);
  EXPECT_EQ(Written(), "b\r\n");
  // The long form hears it on Ok, with the screen open.
  std::remove("p.txt");
  Layout("LIM", {"10101000006A"});
  Params("LIM", {"FD$=\"VAL$\":PRCNAME$=\"P.PRX\""});
  g_answer = kFileNotFound;
  EXPECT_EQ(Run("LIM,1,40,5", Script().Type("q").Click(kIdOk)), kFileNotFound);
  g_answer = kDataError;
  EXPECT_EQ(Run("LIM,1,40,5", Script().Type("c").Click(kIdOk)), 0);
  EXPECT_EQ(Written(), "c\r\n");
  EXPECT_EQ(WinTop(), platform::Hwnd{});
  EXPECT_EQ(ScreenCount(), 0);
  // Last, as the script's end fails every wait after it.
  g_answer = 1;
  EXPECT_EQ(Run("LIM,1,40,5", Script().Type("q").Click(kIdOk)), kLoopFailure)
      << "the handler kept the screen until the script ran out";
  EXPECT_EQ(g_seen.calls,
            (std::vector<std::string>{"kind 6", "kind 6", "kind 6", "kind 6", "kind 6"}));
}

TEST_F(AcceptRunTest, LongFormConfirmsAndRunsItsKind) {
  Layout("FICHA", {"00101Valor:", "10108000006A", "00201Copia:", "10208000006A"});
  Params("FICHA", {"FD$=\"VAL$,COPIA$\":ASSIGN$=\",VAL$+'!'\":PRCNAME$=\"P.PRX\""});
  ASSERT_EQ(Run("FICHA,1,40,5", Script().Type("uno").Key("Enter").Key("Enter")), 0) << Detail();
  EXPECT_EQ(Written(), "uno\r\n");
  EXPECT_EQ(Eval("COPIA$"), "!") << "ASSIGN$ filled the second field at open";
  EXPECT_EQ(ScreenCount(), 0);
  EXPECT_EQ(WinTop(), platform::Hwnd{});
}

TEST_F(AcceptRunTest, EntryPresetFillsTheFirstFieldEntered) {
  Layout("FICHA", {"00101Valor:", "10108000006A", "00201Copia:", "10208000006A"});
  Params("FICHA", {"FD$=\"_VAL$,COPIA$\":ASSIGN$=\",FN$TRIM(_VAL$)+'-'\""});
  ASSERT_EQ(Run("FICHA,1,40,5,,,,'pre':2", Script().Click(kIdOk)), 0) << Detail();
  // The first field took the preset, then field 2 was refreshed from its ASSIGN$.
  EXPECT_EQ(Eval("COPIA$"), "pre-");
  EXPECT_EQ(SlotCount(kEntryPresetGroup), 0) << "the preset is taken once";
}

TEST_F(AcceptRunTest, F1ShowsTheHelpPageAndPgDnRunsTheChangeActions) {
  Layout("FICHA", {"00101Valor:", "10108000006A", "00201Copia:", "10208000006A"});
  Params("FICHA", {"FD$=\"VAL$,COPIA$\":HELP$=\"AYUDA\":UPDFIELDS$=\"COPIA$\":"
                   "PERFORM$=\"SEEN=_SCRSTAT+1\""});
  ASSERT_EQ(Run("FICHA,1,40,5", Script().Key("F1").Type("v").Key("PgDn").Click(kIdOk)), 0)
      << Detail();
  EXPECT_EQ(g_seen.calls, std::vector<std::string>{"help AYUDA,1"});
  // PERFORM$ saw bit 64 of _SCRSTAT, which is off again.
  EXPECT_EQ(Eval("SEEN-1-_SCRSTAT"), "64");
}

// The application's F1 of the next test: it offers choices in a combo box of the window.
int g_combo = -1;

TEST_F(AcceptRunTest, F1CallsTheApplicationsHelpAndTheFieldTakesTheFocusBack) {
  g_ui.hooks.accept_help = [](Val ref) {
    g_seen.calls.push_back("app " + ref.str());
    g_combo = ComboCreate(WinTop(), 0, 0, "uno,dos,tres"_v, false);
    ComboFocus(g_combo);
    return Status(kOk);
  };
  auto accept = [&](Script person) {
    backend.Add(std::move(person));
    AcceptRequest r;
    r.list = "'Valor:':'A6':VAL$ /HELP$=\"AYUDA\""_v;
    return AcceptCommand(r);
  };
  // After F1, and after a choice in the combo box, the field has the focus with its text
  // selected: what is typed next replaces it.
  ASSERT_EQ(accept(Script()
                       .Type("abc")
                       .Key("F1")
                       .Type("d")
                       .Click(kIdComboFirst + 0, 1)
                       .Type("e")
                       .Click(kIdOk)),
            0);
  EXPECT_EQ(Eval("VAL$"), "e");
  EXPECT_EQ(g_seen.calls, std::vector<std::string>{"app AYUDA,1"});
  // A double click in the combo box presses "Ok".
  ASSERT_EQ(accept(Script().Type("x").Key("F1").DoubleClick(kIdComboFirst + 0, 2)), 0);
  EXPECT_EQ(Eval("VAL$"), "x");
  // A handler that answers 163 leaves F1 to the help page.
  g_ui.hooks.accept_help = [](Val ref) {
    g_seen.calls.push_back("app " + ref.str());
    return Status(kDataError);
  };
  g_seen.calls.clear();
  ASSERT_EQ(accept(Script().Type("y").Key("F1").Type("z").Click(kIdOk)), 0);
  EXPECT_EQ(Eval("VAL$"), "z");
  EXPECT_EQ(g_seen.calls, (std::vector<std::string>{"app AYUDA,1", "help AYUDA,1"}));
}

// What the screen of a dialog window heard: the action and the last key code with it.
std::vector<std::pair<int, int>> g_heard;

TEST_F(AcceptRunTest, AComboChoiceInADialogIsAction94WithoutAKey) {
  g_ui.hooks.screen_key = [](platform::Hwnd, uint16_t action) {
    g_heard.push_back({action, SysGet(kSysLastKey)});
    return 0;
  };
  g_heard.clear();
  platform::Hwnd w = WinCreateScreenWindow(kWinDialog, 0, "D", {}, 30, 5, WinDialogProc, nullptr);
  ASSERT_TRUE(w);
  int slot = ComboCreate(w, 0, 0, "a,b"_v, true);
  ASSERT_EQ(SysSet(kSysLastKey, 0), 0);
  backend.Add(Script().Click(uint32_t(kIdComboFirst + slot), 1));
  EXPECT_EQ(WinWaitKey(), 0xFFFF) << "the choice is no key; the script ends the wait";
  EXPECT_EQ(ComboGetSel(slot), 1);
  ASSERT_FALSE(g_heard.empty());
  EXPECT_EQ(g_heard.back(), (std::pair<int, int>{kActComboChosen, 4}));
}

// The Cancel press of the next test comes at the 5000th poll; the procedure may then run a
// few statements more, not its loop to the end.
platform::HeadlessBackend* g_person = nullptr;
int g_polls = 0;
std::string g_count_at_cancel, g_count_last;

TEST_F(AcceptRunTest, CancelStopsAProgressLoopWithinAFewStatements) {
  Put("COUNT.PRX",
      "N=0\nWINOPEN 0,'100000','PROGRESS'\nDO_WHILE N<100000\n  N=N+1\n  WINPROG 0\nLOOP\n");
  ProcCommandsInstall();
  g_person = &backend;
  g_polls = 0;
  g_proc.hooks.window_command = ProcWindowCommand;
  g_proc.hooks.poll = [] {
    ScratchScope scope;
    // The task polls once more after the procedure, whose variables are gone then.
    if (Val n = EvalText("N"_v); n.ok() && n.len) g_count_last = n.str();
    if (++g_polls == 5000) {
      g_count_at_cancel = g_count_last;
      g_person->Add(Script().Click(kIdProgressCancel));
      // Microseconds of work at most, where a second would be hundreds of thousands.
      g_proc.bounded = true;
      g_proc.budget = 8;
    }
    return ProgressPoll();
  };
  EXPECT_EQ(ProcTask("COUNT.PRX"_v), kCancelled);
  ASSERT_GE(g_polls, 5000) << g_count_last;
  EXPECT_GT(g_proc.budget, 0u) << "stopped by the cancel, not by the budget";
  ASSERT_FALSE(g_count_at_cancel.empty());
  int at = std::stoi(g_count_at_cancel);
  EXPECT_GE(at, 1000);
  EXPECT_LE(std::stoi(g_count_last) - at, 1);
  ProcCommandsUninstall();
}

TEST_F(AcceptRunTest, StatStepsNeedsItsSteps) {
  Params("EST", {"RESET$=\"1\""});
  EXPECT_EQ(StatSteps("EST,1"_v), kDataError);
  EXPECT_NE(Detail().find("STEPS$"), std::string::npos);
  Params("EST", {"STEPS$=\"'1,1','1,2'\":RESET$=\"29\""});
  EXPECT_EQ(StatSteps("EST,1"_v), kFileOutBound) << "the target is not defined";
  ASSERT_EQ(g_shown_errors.size(), 2u);
  EXPECT_EQ(ScreenCount(), 0);
}

TEST_F(AcceptRunTest, PopupMenuChoices) {
  struct Case {
    const char* name;
    Script person;
    int choice;
  } cases[] = {
      {"second item", Script().Menu(kIdPopupFirst + 1), 2},
      {"closed without a choice", Script().Key("Esc"), 0},
      {"down and enter", Script().Key("Down").Key("Enter"), 2},
  };
  platform::Hwnd w = Window();
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend.Add(std::move(c.person));
    EXPECT_EQ(PopupMenu({}, "Uno,'Dos, tres',Cuatro"_v, nullptr), c.choice);
  }
  EXPECT_EQ(PopupMenu(w, ""_v, nullptr), 0);
}

TEST_F(AcceptRunTest, PopupPositions) {
  Layout("FICHA", {"00101Valor:", "10108000006A"});
  platform::Hwnd w = Window();
  ASSERT_EQ(Open("FICHA"), 0);
  ASSERT_EQ(ScreenSetWin(0), 0);
  ScreenCurrent()->current = 1;
  platform::Hwnd field = ScreenFieldOf(1)->control;
  int x = 0, y = 0;
  platform::ClientOrigin(ws, field, &x, &y);
  platform::Rect r = platform::ClientRect(ws, field);
  // The bottom-right corner of the current field's control (asked for with a key) ...
  ASSERT_EQ(SysSet(kSysLastKey, 19), 0);
  PopupPoint at = PopupAtField();
  EXPECT_EQ(at.x, x + r.w);
  EXPECT_EQ(at.y, y + r.h);
  // ... or the pointer's last press when the menu was asked for with it (key code 4).
  backend.Add(Script().Press(3, 2));
  EXPECT_EQ(WinWaitKey(), 0xFFFF) << "the press is no key; the script ends the wait";
  ASSERT_EQ(SysSet(kSysLastKey, 4), 0);
  at = PopupAtField();
  EXPECT_EQ(at.x, 3 * ws.metrics.cell_w);
  EXPECT_EQ(at.y, 2 * ws.metrics.cell_h);
  (void)w;
}

TEST_F(AcceptRunTest, ComboBoxesTakeTheirSlots) {
  platform::Hwnd w = Window();
  std::vector<int> slots;
  for (int i = 0; i < kComboSlots; ++i) slots.push_back(ComboCreate(w, 0, 0, " a , b ,c"_v, i % 2));
  EXPECT_EQ(slots.front(), 0);
  EXPECT_EQ(slots.back(), kComboSlots - 1);
  EXPECT_EQ(ComboCreate(w, 0, 0, "a"_v, true), -1) << "every slot is taken";
  platform::Hwnd c = ComboControl(5);
  EXPECT_EQ(GetDlgItem(ws, w, kIdComboFirst + 5), c);
  EXPECT_EQ(platform::SendMessage(ws, c, platform::CB_GETCOUNT), 3);
  ComboSetSel(5, 1);
  EXPECT_EQ(ComboGetSel(5), 1);
  ComboDestroy(5);
  EXPECT_FALSE(IsWindow(ws, c));
  EXPECT_EQ(ComboGetSel(5), -1);
  EXPECT_EQ(ComboCreate(w, 0, 0, "x"_v, false), 5) << "the first free slot";
  // The window's end frees them all.
  DestroyWindow(ws, w);
  EXPECT_EQ(ComboCreate(Window(), 0, 0, "x"_v, false), 0);
}

TEST_F(AcceptRunTest, FolderChooserGivesBackTheStartWhenCancelled) {
  std::filesystem::create_directories("sub/inner");
  backend.Add(Script().Key("Esc"));
  ScratchScope scope;
  EXPECT_EQ(ChooseFolder("sub"_v, " datos"_v).str(), "sub");
  backend.Add(Script().Click(platform::IDOK));
  Val chosen = ChooseFolder(Val(), ""_v);
  EXPECT_EQ(chosen.str(), std::filesystem::current_path().string());
  EXPECT_NE(ws.transcript.empty(), true);
}

TEST_F(AcceptRunTest, FieldMenuRunsHelpAnAppletOrATask) {
  EXPECT_EQ(FieldApplet("Calculator"_v).rfind("Accept 'Kgs:':'26','Tot:':'26' /FD$=", 0), 0u);
  EXPECT_EQ(FieldHelpReference("AYUDA"_v, 3), "AYUDA,3");
  EXPECT_EQ(FieldHelpReference("AYUDA,1"_v, 3), "AYUDA,103");
  Layout("FICHA", {"00101Valor:", "10108000006A"});
  // An option that needs quotes of its own is written with a blank before it, which keeps
  // its letter case.
  Params("FICHA", {"FD$=\"VAL$\":HELP$=\"AYUDA\":WINDOWS$=\"'Add_Applet,,,,,,,,Sumar';"
                   " Accept 'Dato:':'A6'::'q7';'MantMain CLI,1,,,,,,,Clientes'\""});
  platform::Hwnd w = Window();
  ASSERT_EQ(Open("FICHA"), 0);
  ASSERT_EQ(ScreenSetWin(0), 0);
  g_ui.hooks.run_task = [](Val command, Val task) {
    g_seen.calls.push_back("task " + command.str() + " / " + task.str());
    return Status(kOk);
  };
  // Items: help, then the options by their titles ("0073" for the one without).
  backend.Add(Script().Menu(kIdPopupFirst));
  ASSERT_EQ(FieldHelpMenu(1), 0);
  backend.Add(Script().Menu(kIdPopupFirst + 2).Click(kIdOk));
  ASSERT_EQ(FieldHelpMenu(1), 0);
  EXPECT_EQ(Field(1), "q7") << "the Accept's last value fills the field";
  backend.Add(Script().Menu(kIdPopupFirst + 3));
  ASSERT_EQ(FieldHelpMenu(1), 0);
  EXPECT_EQ(g_seen.calls,
            (std::vector<std::string>{"help AYUDA,1", "task MantMain CLI,1 / MantMain"}));
  backend.Add(Script().Menu(kIdPopupFirst + 1).Type("4").Click(kIdOk));
  ASSERT_EQ(FieldHelpMenu(1), 0);
  (void)w;
}

TEST_F(AcceptRunTest, PrintTakesTheContextsColours) {
  ASSERT_EQ(ProcWindowOpen(30, 4, "Colores"_v), 0);
  ProcContext().row = 2;
  ProcContext().col = 1;
  ProcContext().fg = 4;   // red
  ProcContext().bg = 14;  // bright yellow
  ASSERT_EQ(ProcPrint("Rojo"_v), 0);
  std::string tree = platform::DumpTree(ws);
  EXPECT_NE(tree.find("\"Rojo\" "), std::string::npos) << tree;
  EXPECT_NE(tree.find("colours=1/3"), std::string::npos) << tree;
  platform::CellGrid grid;
  platform::Rect focus;
  platform::Compose(ws, &grid, &focus);
  EXPECT_NE(grid.Colours().find("1111"), std::string::npos) << grid.Colours();
  EXPECT_EQ(TerminalColour(-1), -1);
  EXPECT_EQ(TerminalColour(9), 4) << "bright blue shows blue";
}

}  // namespace
}  // namespace orv
