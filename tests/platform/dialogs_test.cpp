// Message boxes, the text viewer and the choosers, answered by scripts; each leaves its
// line in the transcript.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/file_dialog.h"
#include "core/files.h"
#include "core/hostpath.h"
#include "core/scratch.h"
#include "core/status.h"
#include "platform/ask.h"
#include "platform/chooser.h"
#include "platform/file_dialog_host.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/uihost_window.h"
#include "platform_fixture.h"

namespace fs = std::filesystem;

namespace orv::platform {
namespace {

// Checks the modal helpers by queueing a Script on the backend before each call, then checking the
// returned status, the out value and the line added to ws.transcript. The helpers are message
// boxes, choice and line prompts, the engine's host interface, translated button captions and
// letters, the text viewer, file, folder and printer choosers, and popup menus. Scripts are queued
// in the order the dialogs will use them, so a test that opens several dialogs adds several
// scripts. A script that runs out gives no answer: a message box returns kLoopFailure with answer
// 0, and its transcript line ends in "none".
struct BoxCase {
  const char* name;
  uint32_t style;
  std::function<void(Script&)> script;
  // 0 means the script gives no answer, and the test then expects kLoopFailure instead of kOk.
  int answer;
  // The exact transcript line; the box text's \r\n appears there as a single \n.
  const char* transcript;
};

// Test names show the case's name, not its bytes.
void PrintTo(const BoxCase& c, std::ostream* os) {
  *os << c.name;
}

class MessageBoxTest : public PlatformTest, public ::testing::WithParamInterface<BoxCase> {};

const BoxCase kBoxes[] = {
    {"YesNoAnsweredNo", MB_YESNO | MB_ICONASTERISK, [](Script& s) { s.Answer(IDNO); }, IDNO,
     "message box \"Caption\": \"Line one\\nLine two\" [Yes/No] -> No"},
    {"EscInYesNoCancelCancels", MB_YESNOCANCEL | MB_ICONQUESTION, [](Script& s) { s.Key("Esc"); },
     IDCANCEL, "message box \"Caption\": \"Line one\\nLine two\" [Yes/No/Cancel] -> Cancel"},
    {"EscInOkBoxAnswersOk", MB_OK | MB_ICONEXCLAMATION, [](Script& s) { s.Key("Esc"); }, IDOK,
     "message box \"Caption\": \"Line one\\nLine two\" [OK] -> OK"},
    {"EscInYesNoDoesNothingEnterTakesTheFirst", MB_YESNO,
     [](Script& s) { s.Key("Esc").Key("Enter"); }, IDYES,
     "message box \"Caption\": \"Line one\\nLine two\" [Yes/No] -> Yes"},
    {"TabThenEnterPressesTheSecondButton", MB_RETRYCANCEL | MB_ICONHAND,
     [](Script& s) { s.Key("Tab").Key("Enter"); }, IDCANCEL,
     "message box \"Caption\": \"Line one\\nLine two\" [Retry/Cancel] -> Cancel"},
    {"ArrowAndSpace", MB_ABORTRETRYIGNORE,
     [](Script& s) { s.Key("Right").Key("Right").Key("Space"); }, IDIGNORE,
     "message box \"Caption\": \"Line one\\nLine two\" [Abort/Retry/Ignore] -> Ignore"},
    {"ExhaustedScriptGivesNoAnswer", MB_OKCANCEL, [](Script&) {}, 0,
     "message box \"Caption\": \"Line one\\nLine two\" [OK/Cancel] -> none"},
};

TEST_P(MessageBoxTest, Answer) {
  const BoxCase& c = GetParam();
  Hwnd owner = Top("owner");
  Script s;
  c.script(s);
  backend.Add(std::move(s));
  // Starts at -1, so the exhausted case proves the answer is written as 0.
  int answer = -1;
  Status st = MessageBox(ws, owner, "Line one\r\nLine two", "Caption", c.style, &answer);
  EXPECT_EQ(st, c.answer ? kOk : kLoopFailure);
  EXPECT_EQ(answer, c.answer);
  ASSERT_EQ(ws.transcript.size(), 1u);
  EXPECT_EQ(ws.transcript[0], c.transcript);
  // The owner has its input back and the focus again.
  EXPECT_TRUE(IsWindowEnabled(ws, owner));
  EXPECT_EQ(GetFocus(ws), owner);
}

INSTANTIATE_TEST_SUITE_P(Platform, MessageBoxTest, ::testing::ValuesIn(kBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

using DialogsTest = PlatformTest;

TEST_F(DialogsTest, ChoicesAndLinesAsked) {
  std::vector<std::string> apps = {"Nuevo", "DEMO", "SHOP"};
  struct Case {
    std::function<void(Script&)> script;
    Status status;
    size_t chosen;
  } choices[] = {
      {[](Script& s) { s.Key("Down").Key("Enter"); }, kOk, 1},
      {[](Script& s) { s.DoubleClick(kAskList, 2); }, kOk, 2},
      {[](Script& s) { s.Key("Esc"); }, kCancelled, 99},
  };
  for (const Case& c : choices) {
    Script s;
    c.script(s);
    backend.Add(std::move(s));
    // Starts at 99, so the Esc case proves a cancel leaves it unchanged.
    size_t chosen = 99;
    EXPECT_EQ(AskChoice(ws, {}, "Aplicaciones", apps, &chosen), c.status);
    EXPECT_EQ(chosen, c.chosen);
  }
  // No script is queued for the empty list; it is cancelled, and the out value keeps its 7.
  size_t none = 7;
  EXPECT_EQ(AskChoice(ws, {}, "Empty", {}, &none), kCancelled);
  EXPECT_EQ(none, 7u);

  // The line keeps at most `width` characters; a cancel leaves the text alone.
  std::string name = "old";
  // End puts the caret after "old". With a width of 5 only "AB" of the eight typed letters fits,
  // giving "oldAB".
  backend.Add(Script().Key("End").Type("ABCDEFGH").Key("Enter"));
  EXPECT_EQ(AskLine(ws, {}, "Nueva", "Nombre:", 5, &name), kOk);
  EXPECT_EQ(name, "oldAB");
  backend.Add(Script().Type("X").Key("Esc"));
  EXPECT_EQ(AskLine(ws, {}, "Nueva", "Nombre:", 5, &name), kCancelled);
  EXPECT_EQ(name, "oldAB");
  EXPECT_EQ(ws.transcript, (std::vector<std::string>{
                               "choice \"Aplicaciones\" (3 items) -> DEMO",
                               "choice \"Aplicaciones\" (3 items) -> SHOP",
                               "choice \"Aplicaciones\" (3 items) -> cancelled",
                               "choice \"Empty\" (0 items) -> cancelled",
                               "line \"Nueva\" -> \"oldAB\"",
                               "line \"Nueva\" -> cancelled",
                           }));

  // The same questions through the engine's host interface.
  WindowUiHost host(ws);
  // "N" answers the Yes/No box with IDNO, Enter takes the first app, and no script is queued for
  // AskText.
  backend.Add(Script().Key("N"));
  EXPECT_EQ(host.MessageBox("Cierre", "Salir?", MB_YESNO), IDNO);
  backend.Add(Script().Key("Enter"));
  size_t chosen = 9;
  EXPECT_EQ(host.Choose("Apps", apps, &chosen), kOk);
  EXPECT_EQ(chosen, 0u);
  std::string text;
  EXPECT_EQ(host.AskText("T", "L", 10, &text), kCancelled);  // the script ran out
}

TEST_F(DialogsTest, ButtonsInTheLanguageInUseAndTheirLetters) {
  const char* es[] = {"", "Aceptar", "Cancelar", "Anular", "Reintentar", "Omitir", "S\xed", "No"};
  // Captions are indexed by button id 1 to 7; index 0 of the array is never used.
  for (int id = 1; id <= 7; ++id) ws.button_captions[id] = es[id];
  // Only these letters are mapped here; the cases below show C and A also press Cancel and OK
  // through the first letters of their captions.
  ws.button_letters = {{'S', IDYES}, {'s', IDYES}, {'N', IDNO}, {'n', IDNO}};
  struct Case {
    uint32_t style;
    const char* key;
    int answer;
  } cases[] = {
      {MB_YESNOCANCEL, "N", IDNO},     {MB_YESNOCANCEL, "S", IDYES},
      {MB_YESNOCANCEL, "C", IDCANCEL},                             // the first letter of "Cancelar"
      {MB_OKCANCEL, "A", IDOK},                                    // "Aceptar"
      {MB_RETRYCANCEL, "R", IDRETRY},  {MB_RETRYCANCEL, "F1", 0},  // a function key presses nothing
  };
  for (const Case& c : cases) {
    ws.transcript.clear();
    backend.Add(Script().Key(c.key));
    int answer = -1;
    Status st = MessageBox(ws, {}, "Text", "Caption", c.style, &answer);
    EXPECT_EQ(answer, c.answer) << c.key;
    EXPECT_EQ(st, c.answer ? kOk : kLoopFailure) << c.key;
    if (!c.answer) break;  // the input failure stays for the rest of the run
  }
  // The box shows the captions; the transcript keeps the fixed names.
  EXPECT_NE(ws.failure_report.find("Reintentar"), std::string::npos);
  EXPECT_EQ(ws.transcript.back(), "message box \"Caption\": \"Text\" [Retry/Cancel] -> none");
}

TEST_F(DialogsTest, TextViewerScrollsAndReportsTheButton) {
  std::string text;
  // Sixty lines, each ending in \r\n, are reported as 61 lines because of the empty line after the
  // last break.
  for (int i = 1; i <= 60; ++i) text += "Report line " + std::to_string(i) + "\r\n";
  backend.KeepFrames(true);
  backend.Add(Script().Key("PgDn").Key("Down").Wait(1).Key("Shift+Tab").Key("Enter"));
  int pressed = -2;
  // pressed starts at -2, so both the button index and the -1 from Esc are seen to be written.
  EXPECT_EQ(ShowTextViewer(ws, {}, "ReportWin", text, {"Salir", "Imprimir"}, &pressed), kOk);
  EXPECT_EQ(pressed, 1);  // Shift+Tab from the text reaches the last button
  ASSERT_EQ(backend.frames().size(), 1u);
  std::string shown = backend.frames()[0].Text();
  EXPECT_NE(shown.find("\n [ Salir ] [ Imprimir ]\nReport line 24\n"), std::string::npos)
      << shown;  // a page of 22 rows and one more
  backend.Add(Script().Key("Esc"));
  EXPECT_EQ(ShowTextViewer(ws, {}, "ReportWin", text, {"Salir"}, &pressed), kOk);
  EXPECT_EQ(pressed, -1);
  EXPECT_EQ(ws.transcript, (std::vector<std::string>{"viewer \"ReportWin\": 61 lines -> Imprimir",
                                                     "viewer \"ReportWin\": 61 lines -> closed"}));
}

class ChooserTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // ::getpid comes from POSIX; it keeps parallel runs from sharing the folder.
    dir = fs::path(::testing::TempDir()) / ("orv_chooser_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    for (const char* f : {"b.prx", "A.PRX", "notes.txt", "sub/c.prx"})
      std::ofstream(dir / f) << "x";
    opt.title = "Procedures";
    opt.folder = dir.string();
    opt.filters = {{"Procedures (*.PRX)", "*.PRX"}, {"All (*.*)", "*"}};
  }
  void TearDown() override {
    fs::remove_all(dir);
    PlatformTest::TearDown();
  }
  fs::path dir;
  FileChooserOptions opt;
};

TEST_F(ChooserTest, OpenWalksIntoAFolderAndChoosesAFile) {
  // The list: ../, sub/, A.PRX, b.prx (sorted ignoring case, folders first).
  backend.Add(Script().Key("Down").Key("Enter").Key("Down").Key("Down").Key("Enter"));
  std::string path;
  EXPECT_EQ(ChooseFile(ws, {}, opt, &path), kOk) << ws.failure_report;
  EXPECT_EQ(path, (dir / "sub" / "c.prx").string());
  EXPECT_EQ(ws.transcript.back(), "file chooser \"Procedures\" open -> " + path);
}

TEST_F(ChooserTest, FilterAndTypedNames) {
  // The second filter lists notes.txt too; a typed pattern narrows; a missing file is refused
  // when opening, an existing one is taken.
  backend.Add(
      Script().Key("Tab").Key("Tab").Key("Down").Key("Shift+Tab").Type("*.TXT").Key("Enter"));
  backend.Add(Script().Type("missing.prx").Key("Enter").Key("Ctrl+A"));
  backend.Add(Script().Key("Home").Key("Shift+End").Type("notes.txt").Key("Enter"));
  std::string path;
  EXPECT_EQ(ChooseFile(ws, {}, opt, &path), kOk) << ws.failure_report;
  EXPECT_EQ(path, (dir / "notes.txt").string());
}

// The first script types "A", which with default_ext names the existing A.PRX, and answers the
// overwrite question No. The second replaces the name with "new", which becomes new.PRX.
TEST_F(ChooserTest, SaveAddsTheExtensionAndAsksBeforeOverwriting) {
  opt.save = true;
  opt.default_ext = "PRX";
  opt.overwrite_prompt = "Sobreescribir?";
  backend.Add(Script().Key("Tab").Type("A").Key("Enter").Answer(IDNO));
  backend.Add(Script().Key("Home").Key("Shift+End").Type("new").Key("Enter"));
  std::string path;
  EXPECT_EQ(ChooseFile(ws, {}, opt, &path), kOk) << ws.failure_report;
  EXPECT_EQ(path, (dir / "new.PRX").string());
  ASSERT_EQ(ws.transcript.size(), 2u);
  // The prompt and the full path of the existing file are joined by a line break in the box text.
  EXPECT_EQ(ws.transcript[0], "message box \"Procedures\": \"Sobreescribir?\\n" +
                                  (dir / "A.PRX").string() + "\" [Yes/No] -> No");
}

TEST_F(ChooserTest, CancelLeavesThePathAlone) {
  backend.Add(Script().Key("Esc"));
  std::string path = "unchanged";
  EXPECT_EQ(ChooseFile(ws, {}, opt, &path), kCancelled);
  EXPECT_EQ(path, "unchanged");
  backend.Add(Script().Key("Esc"));
  EXPECT_EQ(ChooseFolder(ws, {}, "Folder", dir.string(), &path), kCancelled);
  EXPECT_EQ(ws.transcript,
            (std::vector<std::string>{"file chooser \"Procedures\" open -> cancelled",
                                      "folder chooser \"Folder\" -> cancelled"}));
}

// Down selects sub/, Enter enters it, and clicking OK takes the folder then shown.
TEST_F(ChooserTest, FolderChooserEntersAndChooses) {
  backend.Add(Script().Key("Down").Key("Enter").Click(IDOK));
  std::string path;
  EXPECT_EQ(ChooseFolder(ws, {}, "Folder", dir.string(), &path), kOk) << ws.failure_report;
  EXPECT_EQ(path, (dir / "sub").string());
}

// The engine's dialog hook is pointed at a window-backed host for this test and reset to null at
// the end. The chooser is handed engine-style paths with backslashes, and the chosen name comes
// back in the same form.
TEST_F(ChooserTest, EngineFileDialogsUseTheChooserInEnginePaths) {
  WindowFileDialogs host(ws, [] { return Hwnd{}; });
  g_files.dialogs = &host;
  std::string engine_dir = S(EnginePath(dir.string()));
  backend.Add(Script().Click(IDOK));
  // The initial name is a full path to A.PRX, so clicking OK at once returns it unchanged.
  Val chosen =
      FileDialog(false, "PRX"_v, ValOf(engine_dir + "\\A.PRX"), "Procedimientos (*.PRX),*.PRX"_v);
  EXPECT_EQ(S(chosen), engine_dir + "\\A.PRX") << ws.failure_report;
  backend.Add(Script().Key("Esc"));
  // Esc on the second dialog gives an empty string.
  EXPECT_EQ(S(FileDialog(false, "PRX"_v, "*.PRX"_v, "Procedimientos (*.PRX),*.PRX"_v)), "");
  g_files.dialogs = nullptr;
}

TEST_F(DialogsTest, PrinterChooser) {
  std::vector<std::string> printers = {"Laser", "Matrix"};
  PrinterChoice choice;
  choice.printer = "Laser";
  // Down moves from Laser to Matrix, the click sets landscape, and Enter accepts.
  backend.Add(Script().Key("Down").Click(kChooserLandscape).Key("Enter"));
  EXPECT_EQ(ChoosePrinter(ws, {}, "Print", printers, &choice), kOk) << ws.failure_report;
  EXPECT_EQ(choice.printer, "Matrix");
  EXPECT_TRUE(choice.landscape);
  // No script is queued for the empty printer list; it is cancelled, and the transcript records
  // that.
  EXPECT_EQ(ChoosePrinter(ws, {}, "Print", {}, &choice), kCancelled);
  EXPECT_EQ(ws.transcript,
            (std::vector<std::string>{"printer chooser \"Print\" -> Matrix landscape",
                                      "printer chooser \"Print\" -> cancelled"}));
}

TEST_F(DialogsTest, PopupMenuReturnsTheChosenId) {
  Hwnd w = Top("w");
  Hmenu m = CreateMenu(ws);
  for (uint32_t i = 0; i < 4; ++i)
    AppendMenuItem(ws, m,
                   std::vector<std::string>{"Visualizar", "Insertar", "Eliminar", "Buscar"}[i],
                   1700 + i);
  EnableMenuItem(ws, m, 1701, false);
  backend.KeepFrames(true);
  // The two Downs end on Eliminar (1702), which Enter chooses.
  backend.Add(Script().Key("Down").Key("Down").Wait(1).Key("Enter"));
  EXPECT_EQ(TrackPopupMenu(ws, m, TPM_RETURNCMD | TPM_BOTTOMALIGN, 80, 200, w), 1702u);
  // Left edge at x 80 (column 10), bottom at y 200 (row 12, rounded): six rows up from there.
  ASSERT_EQ(backend.frames().size(), 1u);
  std::vector<std::string> rows;
  std::stringstream text(backend.frames()[0].Text());
  for (std::string line; std::getline(text, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 24u);
  // The box is six rows: a border on row 7, the four items on rows 8 to 11 with Eliminar on row
  // 10, and a border on row 12, all starting at column 10.
  EXPECT_EQ(rows[7].substr(10, 14), "+------------+");
  EXPECT_EQ(rows[10].substr(10, 14), "| Eliminar   |");
  EXPECT_EQ(rows[12].substr(10, 14), "+------------+");
  backend.Add(Script().Key("Esc"));
  EXPECT_EQ(TrackPopupMenu(ws, m, TPM_RETURNCMD, 0, 0, w), 0u);
  backend.Add(Script().Menu(1701).Menu(1703));  // a disabled item cannot be chosen
  EXPECT_EQ(TrackPopupMenu(ws, m, TPM_RETURNCMD, 0, 0, w), 0u);
  // The refused menu choice leaves the window system's failure set to kLoopFailure, with the item
  // named in its report.
  EXPECT_EQ(ws.failure, kLoopFailure);
  EXPECT_NE(ws.failure_report.find("menu: no enabled item 1701"), std::string::npos);
  DestroyMenu(ws, m);
}

TEST_F(DialogsTest, PopupMenuWithoutReturnPostsTheCommand) {
  Hwnd w = Top("w");
  Hmenu m = CreateMenu(ws);
  AppendMenuItem(ws, m, "Buscar", 1703);
  backend.Add(Script().Key("Enter"));
  // Without TPM_RETURNCMD the call returns 1 and posts the choice as a WM_COMMAND to `w`, which
  // PeekMessage then removes from the queue.
  EXPECT_EQ(TrackPopupMenu(ws, m, 0, 0, 0, w), 1u);
  Msg msg;
  ASSERT_TRUE(PeekMessage(ws, &msg, w, true));
  EXPECT_EQ(msg.message, WM_COMMAND);
  EXPECT_EQ(msg.wparam, MakeWParam(1703, 0));
  DestroyMenu(ws, m);
}

}  // namespace
}  // namespace orv::platform
