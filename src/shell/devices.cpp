/*
 * Connects the device commands of procedures to the engine's device stack and fills the
 * environment those devices open in. DevicesEnv rebuilds g_devices.env from the MODE option,
 * _SYSCOMPAT, the catalog, the definition folders, the title setting and TMPDIR. It also installs
 * the callbacks for variables, the report window, the printer chooser, file viewers and the files
 * a device must not be. Open calls DevicesEnv before every DEVICE, so the stack always opens with
 * a current environment. Without a window system, reports go to standard output and the chooser
 * takes the first printer.
 */
#include "shell/devices.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/appfolders.h"
#include "core/cp1252.h"
#include "core/files.h"
#include "core/hostpath.h"
#include "core/list.h"
#include "core/scratch.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "expr/sysvars.h"
#include "expr/varstore.h"
#include "platform/chooser.h"
#include "proc/state.h"
#include "report/devselect.h"
#include "report/devstack.h"
#include "report/devvars.h"
#include "report/repwin.h"
#include "shell/catalog.h"
#include "shell/cmdline.h"
#include "shell/help.h"
#include "shell/settings.h"
#include "shell/state.h"
#include "ui/session.h"

namespace orv {
namespace {

// Only names ending in '$' that VarFind knows give a value; any other name, or an empty one, gives
// an empty string.
std::string Variable(std::string_view name) {
  ScratchScope scope;
  uint16_t n = VarFind(ValOf(name));
  if (n == kNone || name.empty() || name.back() != '$') return std::string();
  return std::string(TextVarGet(n).sv());
}

// The host form of an engine path, or an empty string when HostPath returns true.
std::string Host(Val path) {
  std::string host;
  return HostPath(path, &host) ? std::string() : host;
}

// The report window in the window system; without one the text goes to standard output,
// so that a batch run prints what a procedure printed on CON.
Status ShowReport(std::string_view text) {
  if (!g_shell.windows) {
    // Text is held in CP1252 and converted to UTF-8 for the terminal; a failed flush gives status
    // 172.
    std::string utf8 = Cp1252ToUtf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    return std::fflush(stdout) == 0 ? Status(0) : Status(172);
  }
  ScratchScope scope;
  std::vector<std::string> buttons;
  // The report window's buttons are the comma fields of message 0020.
  Val labels = MessageText("0020"_v);
  for (uint16_t i = 1; i <= ListCount(labels, ','); ++i)
    buttons.push_back(ListField(labels, ',', i).str());
  int pressed = -1;
  if (Status st = ReportWindowShow(g_shell.windows->ws, text, buttons, &pressed)) return st;
  // pressed stays -1 when no button is reported; otherwise the button's index is stored in
  // kSysCurEdFld.
  return pressed >= 0 ? SysSet(kSysCurEdFld, pressed) : Status(0);
}

Status ChoosePrinter(const std::vector<std::string>& printers, std::string* printer,
                     bool* landscape) {
  // Without windows, the first printer is taken and the orientation is left unchanged; 141 when
  // there is no printer.
  if (!g_shell.windows) {
    if (printers.empty()) return 141;
    *printer = printers.front();
    return 0;
  }
  platform::PrinterChoice choice;
  choice.landscape = *landscape;
  if (!printers.empty()) choice.printer = printers.front();
  // The dialog starts on the first printer and the current orientation; on a nonzero status
  // neither output is touched.
  Status st = platform::ChoosePrinter(g_shell.windows->ws, {}, "WINPRN", printers, &choice);
  if (st) return st;
  *printer = choice.printer;
  *landscape = choice.landscape;
  return 0;
}

Status ShowFile(const std::string& path) {
  ScratchScope scope;
  // Only a lower-case ".pdf" or an upper-case ".PDF" ending opens the PDF viewer; ".Pdf" or any
  // other ending opens the text viewer.
  bool pdf = path.size() > 4 &&
             (path.substr(path.size() - 4) == ".pdf" || path.substr(path.size() - 4) == ".PDF");
  return OpenWith(pdf ? kViewPdf : kViewText, EnginePath(path));
}

// The files a device may never be: every data file of the dictionary with its index, and
// every text file open in the file table (through its descriptor, whatever its name).
std::vector<std::string> FilesInUse() {
  std::vector<std::string> files;
  // Dictionary files are numbered from 1; a file whose paths cannot be obtained is skipped, not
  // reported.
  for (uint16_t n = 1; n <= DictFileCount(); ++n) {
    StorePaths paths;
    if (DataFilePaths(n, &paths)) continue;
    files.push_back(paths.data);
    files.push_back(paths.index);
  }
  // Slots from 3 up are scanned. A used slot with a descriptor and no stream is named through
  // /proc/self/fd, so the open file is matched whatever path reached it.
  for (uint16_t slot = 3; slot < kOpenFiles; ++slot) {
    const OpenFile& f = g_files.open[slot];
    if (f.used && !f.stream && f.fd >= 0) files.push_back("/proc/self/fd/" + std::to_string(f.fd));
  }
  return files;
}

// A filter description of the save dialog from a message such as "PDF Files (%s),%s".
std::string Filter(Val message, std::string_view pattern) {
  // Only the first comma field is kept and only its first %s is replaced: "PDF Files (%s),%s" with
  // "*.pdf" gives "PDF Files (*.pdf)".
  std::string text = ListField(MessageText(message), ',', 1).str();
  size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, pattern);
  return text;
}

Status Open(Val text) {
  // The environment is refreshed before each open, as DevicesEnv requires.
  DevicesEnv();
  std::string chosen(text.sv());
  // An empty or all-blank device text opens the selection window when there is one; without
  // windows it reaches the stack unchanged.
  if (chosen.find_first_not_of(' ') == std::string::npos && g_shell.windows) {
    if (Status st = DevicesSelect("", &chosen)) return st;
  }
  return DeviceStackOpen(g_devices, chosen);
}

Status Move(uint16_t line, uint16_t column) {
  return DeviceStackMove(g_devices, line, column);
}

Status Print(Val text, bool raw) {
  return DeviceStackPrint(g_devices, text.sv(), raw);
}

Status End() {
  return DeviceStackEnd(g_devices);
}

}  // namespace

DeviceEnv* DevicesEnv() {
  // The environment lives in g_devices and is rewritten on every call, so settings changed between
  // devices take effect.
  DeviceEnv& env = g_devices.env;
  ScratchScope scope;
  Val mode = OptionValue(kOptMode);
  // A MODE list holding the word PRNTOFILE allows printing to a file.
  env.kinds.print_to_file = ListWordIndex(mode, "PRNTOFILE"_v, ',') != 0;
  // Printers by name follow _SYSCOMPAT bit 128, which a choice in DevicesSelect sets.
  env.kinds.named_printers = (SysGet(kSysSysCompat) & 128) != 0;
  env.yes = ListField(MessageText("0011"_v), ',', 1).str();
  env.variable = Variable;
  Val folders = Setting(kSettingDefaultFolder);
  env.definition_folders.clear();
  // A definition folder whose host form is empty is left out.
  for (uint16_t i = 1; i <= ListCount(folders, ','); ++i) {
    std::string host = Host(ListField(folders, ',', i));
    if (!host.empty()) env.definition_folders.push_back(host);
  }
  // The printer configuration is searched in the same folders; empty when none has it.
  Val config = FindInFolders(folders, "QXPRNP00.DAT"_v);
  env.printer_config = config.empty() ? std::string() : Host(config);
  env.job_title = Setting(kSettingTitle).str();
  if (env.job_title.empty()) env.job_title = "Orvale";
  const char* tmp = std::getenv("TMPDIR");
  // TMPDIR counts only when it is set and not empty.
  env.temp_dir = tmp && *tmp ? tmp : "/tmp";
  env.open_with = ShowFile;
  env.show_report = ShowReport;
  env.choose_printer = ChoosePrinter;
  env.serial = &g_devices.ports;
  env.in_use = FilesInUse;
  DeviceUseSysVars(&env);
  return &env;
}

Status DevicesSelect(std::string_view default_string, std::string* device) {
  // 163 without a window system, before any message text is read.
  if (!g_shell.windows) return 163;
  ScratchScope scope;
  DeviceSelectTexts texts;
  texts.title = MessageText("0082"_v).str();
  texts.labels = MessageText("0083"_v).str();
  texts.nothing = MessageText("0084"_v).str();
  texts.yes = DevicesEnv()->yes;
  texts.pdf_files = Filter("0067"_v, "*.pdf");
  texts.text_files = Filter("0068"_v, "*.txt");
  // Both DevicesEnv calls rebuild the environment, and the window gets the one from the second
  // call.
  Status st = DeviceSelect(g_shell.windows->ws, texts, *DevicesEnv(), default_string, device);
  // A device chosen in the window may be a printer by name.
  if (!st) st = SysSetBits(kSysSysCompat, 128, true);
  return st;
}

void BindDevices() {
  ProcHooks& h = g_proc.hooks;
  h.device_open = Open;
  h.device_move = Move;
  h.device_print = Print;
  h.device_end = End;
}

void DevicesEnd() {
  DeviceStackEndAll(g_devices);
}

}  // namespace orv
