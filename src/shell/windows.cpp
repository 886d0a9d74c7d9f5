// The shell's binding to the window layer.
#include "shell/windows.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/appfolders.h"
#include "core/files.h"
#include "core/folders.h"
#include "core/list.h"
#include "core/paths.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "expr/dates.h"
#include "expr/state.h"
#include "expr/sysvars.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "proc/keywords.h"
#include "proc/state.h"
#include "report/devstack.h"
#include "shell/catalog.h"
#include "shell/cmdline.h"
#include "shell/doctasks.h"
#include "shell/fonts.h"
#include "shell/help.h"
#include "shell/language.h"
#include "shell/manttasks.h"
#include "shell/menus.h"
#include "shell/msgbox.h"
#include "shell/params.h"
#include "shell/reports.h"
#include "shell/settings.h"
#include "shell/state.h"
#include "shell/tasks.h"
#include "ui/acceptrun.h"
#include "ui/keys.h"
#include "ui/mainwin.h"
#include "ui/menubar.h"
#include "ui/proccmds.h"
#include "ui/procwin.h"
#include "ui/progress.h"
#include "ui/screen.h"
#include "ui/screenkey.h"
#include "ui/session.h"
#include "ui/state.h"
#include "ui/windows.h"

namespace orv {

namespace {

// The menu lines become the menu bar.
class BarSink : public MenuSink {
 public:
  explicit BarSink(MenuBarBuilder* bar) : bar_(bar) {}
  Status Popup(Val title) override { return bar_->Popup(title); }
  Status Item(uint16_t id, Val title) override { return bar_->Item(id, title); }
  Status Close() override { return bar_->Close(); }

 private:
  MenuBarBuilder* bar_;
};

Status Start() {
  if (g_shell.windows) return kOk;
  auto session = std::make_unique<UiSession>();
  std::string error;
  Status st = UiSessionStart(*session, &error);
  if (st) {
    ErrRecord(ErrMode::kFirst, kAreaScreens, st, 0);
    return ErrReport(st, ValOf(error), false);
  }
  g_shell.windows = std::move(session);
  g_shell.ui = g_shell.windows->host.get();
  WindowsApplyLanguage();
  return kOk;
}

// The main window's title line: the application's title, today, the database and the
// working folder, and the engine's name.
Val TitleLine() {
  ScratchScope scope;
  Val db = TextUnquote(ListField(Setting(kSettingDatabase), ',', 2));
  Val folder = PathPart(FolderCurrent(), kPartFile);
  Val parts[] = {" "_v,     Setting(kSettingTitle),
                 "  |  "_v, DateToText(Val(), 1),
                 "  |  "_v, db,
                 " "_v,     folder,
                 " |  "_v,  "Orvale"_v,
                 "  "_v};
  Val line = ""_v;
  for (Val p : parts) line = ValConcat(line, p);
  return scope.Return(line);
}

// The actions of a screen's window go to the screen; the main window's to the menu commands;
// close requests of other windows are granted.
int WindowAction(platform::Hwnd h, uint16_t action) {
  if (ScreenInst* screen = ScreenCurrent(); screen && screen->window == h)
    return ScreenKey(h, action);
  switch (action & 0xFF) {
    case kActMenuItem:
    case kActMainClose:
    case 19:
      return MenuCommand(action);
    case kActScreenClose:
      return 1;
    default:
      return 0;
  }
}

Status MainWindow(Val menu) {
  if (Status st = Start()) return st;
  WindowsApplyLanguage();
  ScratchScope scope;
  g_ui.app_name = ListField(Setting(kSettingAppName), ':', 1).str();
  (void)SystemBitsSet(kSysScrStat, 2, true);
  MenuBarBuilder bar;
  if (!bar.Start()) return kScreenEnvError;
  BarSink sink(&bar);
  // Without a menu file the window still opens, without a bar.
  Status st = MenuBuild(menu, &sink);
  if (st && st != kFileNotFound) return st;
  return UiMainWindowRun(TitleLine().sv(), bar.Finish(), Setting(kSettingTitle).sv());
}

uint16_t WindowDepth() {
  return g_ui.table.depth;
}

void CloseWindows() {
  while (platform::Hwnd top = WinTop()) {
    if (!g_ui.ws || !platform::DestroyWindow(*g_ui.ws, top)) (void)WinPop(top);
  }
}

struct ButtonTexts {
  const char* language;
  const char* captions[7];  // OK, Cancel, Abort, Retry, Ignore, Yes, No
};

constexpr ButtonTexts kButtonTexts[] = {
    {"ES", {"Aceptar", "Cancelar", "Anular", "Reintentar", "Omitir", "S\xed", "No"}},
    {"EN", {"OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"}},
    {"FR",
     {"OK", "Annuler", "Abandonner",
      "R\xe9"
      "essayer",
      "Ignorer", "Oui", "Non"}},
    {"DE", {"OK", "Abbrechen", "Abbrechen", "Wiederholen", "Ignorieren", "Ja", "Nein"}},
    {"IT", {"OK", "Annulla", "Interrompi", "Riprova", "Ignora", "S\xec", "No"}},
};

Status ScreenRecordOpen(Val file, int32_t record) {
  return ParamRecordOpen(file, 1, record);
}

// A screen's caption from its "<?>" label: the title line with the label's text in place of
// the application's title.
std::string ScreenCaption(Val text) {
  ScratchScope scope;
  if (!text.len) return TitleLine().str();
  Val title = Setting(kSettingTitle);
  return TextReplace(TitleLine(), title.len ? title : text, text, kPlain).str();
}

// The AcceptRun task with the dispatcher's window flags; the parameters decide the kind.
Status AcceptRunTask(uint32_t, Val params) {
  return AcceptRun(params, kAcceptRunTaskFlags, kAcceptKindAuto);
}

// F1 on a screen: a missing help page is said in a box titled "0071".
Status ScreenHelpPage(Val reference) {
  if (HelpPage(reference) == kOk) return kOk;
  ScratchScope scope;
  Val text = ValConcat(ValConcat(MessageText("0072"_v), "\r\n"_v), reference);
  HelpBox(MessageText("0071"_v), text);
  return kOk;
}

// A task command from a screen, with the task it runs when it names none.
Status ScreenTask(Val command, Val default_task) {
  ScratchScope scope;
  uint16_t task = ListWordIndex(kTaskNames, default_task, ',');
  return TaskRun(TaskCommandWithDefault(command, task));
}

// A line appended to the OUTPUT file of the command line.
Status OutputLine(Val line) {
  ScratchScope scope;
  Val path = OptionValue(kOptOutput);
  if (!path.len) return kOk;
  uint16_t file = FileOpen(path, kOpenAppend);
  if (file >= kOpenFiles) return ErrReport(file, path, false);
  FileCloser closer(file);
  if (Status st = FileWriteValue(file, kFileEnd, line)) return st;
  return FileWriteValue(file, kFileEnd, "\r\n"_v);
}

// The procedures' window commands; MESSAGE speaks through the message boxes.
Status ProcCommand(uint16_t op, const CommandArgs& args) {
  if (op != kOpMessage) return ProcWindowCommand(op, args);
  if (args.Text(2).len) return SysSet(kSysStat, MessageAsk(args.Text(1)) == 1 ? 1 : 0);
  (void)MessageBoxShow(args.Text(1), Val(), 1);
  return kOk;
}

// The progress window of long commands and transfers: the title "0016" followed by what
// runs. False when one is open already (or none can be shown).
bool ProgressOpenFor(Val what, uint32_t total) {
  if (ProgressIsOpen() || ProgressOpen(0, total) || !ProgressIsOpen()) return false;
  ScratchScope scope;
  if (what.len) ProgressCaption(ValJoin(MessageText("0016"_v), " "_v, what));
  return true;
}

Status ProgressStepOne() {
  return ProgressStep(0);
}

// A yes/no question: a catalog message by its number, or a text.
bool AskYesNo(Val text) {
  ScratchScope scope;
  bool number = text.len == 4 && TextAllIn(text, "0123456789"_v);
  return MessageAsk(number ? MessageText(text) : text) == 1;
}

// The screens: their parameter records, error display, captions and messages, their fields
// as variables of the expression language, and the AcceptRun task.
void BindScreens() {
  UiHooks& h = g_ui.hooks;
  h.param_record_open = ScreenRecordOpen;
  h.param_record_close = ParamRecordClose;
  h.show_error = MessageError;
  h.caption = ScreenCaption;
  h.message = MessageText;
  h.help_page = ScreenHelpPage;
  h.run_task = ScreenTask;
  h.ask = AskYesNo;
  h.accept_report = AcceptReportTask;
  g_expr.hooks.name = ScreenNameHook;
  TaskRegister(kTaskAcceptRun, AcceptRunTask);
}

}  // namespace

void BindWindows() {
  BindScreens();
  BindMaintenance();
  BindDocuments();
  TaskRegister(kTaskHelp, HelpTask);
  TaskRegister(kTaskFontSet, FontSetTask);
  g_shell.hooks.main_window = MainWindow;
  g_shell.hooks.window_depth = WindowDepth;
  g_shell.hooks.close_windows = CloseWindows;
  g_ui.hooks.screen_key = WindowAction;
  g_ui.serial = &g_devices.ports;  // scanners and serial printers share the port table
  g_proc.hooks.wait_key = WinWaitKey;
  g_proc.hooks.open_with = OpenWith;
  g_proc.hooks.window_command = ProcCommand;
  g_proc.hooks.poll = ProgressPoll;
  g_proc.hooks.progress_open = ProgressOpenFor;
  g_proc.hooks.progress_step = ProgressStepOne;
  g_proc.hooks.progress_close = ProgressClose;
  g_proc.hooks.windows_note = ProcWindowsNote;
  g_proc.hooks.windows_restore = ProcWindowsRestore;
  g_proc.hooks.stat_steps = StatSteps;
  g_ui.hooks.output_line = OutputLine;
}

Status WindowsStartIfInteractive() {
  bool scripted = std::getenv(kUiScriptEnv) != nullptr;
  if (!scripted && !(isatty(0) && isatty(1))) return kOk;
  return Start();
}

Status WindowsShowText(std::string_view title, std::string_view text) {
  if (!g_shell.windows) {
    Ui().MessageBox(title, text, kUiButtonsOk);
    return kOk;
  }
  int pressed = -1;
  return platform::ShowTextViewer(g_shell.windows->ws, {}, title, text, {}, &pressed);
}

void WindowsApplyLanguage() {
  if (!g_shell.windows) return;
  platform::WindowSystem& ws = g_shell.windows->ws;
  ScratchScope scope;
  Val language = Setting(kSettingLanguage);
  const ButtonTexts* texts = &kButtonTexts[0];
  for (const ButtonTexts& t : kButtonTexts)
    if (language.sv() == t.language) texts = &t;
  for (int id = 1; id <= 7; ++id) ws.button_captions[id] = texts->captions[id - 1];
  // "0011" holds the answer letters of Yes and No: "Ss,Nn".
  Val letters = MessageText("0011"_v);
  ws.button_letters.clear();
  for (uint16_t field = 1; field <= 2; ++field)
    for (char c : ListField(letters, ',', field).sv())
      ws.button_letters.push_back({c, uint32_t(field == 1 ? platform::IDYES : platform::IDNO)});
}

void WindowsEnd() {
  if (!g_shell.windows) return;
  if (g_shell.ui == g_shell.windows->host.get()) g_shell.ui = nullptr;
  UiSessionEnd(*g_shell.windows);
  g_shell.windows.reset();
}

}  // namespace orv
