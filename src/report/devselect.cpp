/*
 * Shows a dialog for choosing an output device and turns the choice into a device string.
 * DeviceSelect fills a SelectState with the device, speed and serial-setting lists, and RunWindow
 * builds the dialog whose SelectProc reads the controls back into that state when OK is pressed.
 * Afterwards DEV asks for a typed name, PDF and TXT get a file path, and DeviceSelectString adds
 * the options the listed device allows. DeviceSelectFields decides those options both when fields
 * are enabled in the dialog and when the string is built, and each outcome is written to the
 * transcript.
 */
#include "report/devselect.h"

#include <vector>

#include "core/fs.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/tempfiles.h"
#include "platform/ask.h"
#include "platform/chooser.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/focus.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "report/devstring.h"
#include "report/prnedit.h"

namespace orv {
namespace {

using namespace platform;

// The items of a comma list; commas inside single quotes belong to the item, whose quotes
// are dropped.
std::vector<std::string> Items(std::string_view list) {
  // Starts with one empty item, so "" gives one empty item and "a,,b" gives three; "9600,'N,8,1'"
  // gives "9600" and "N,8,1", and an unmatched quote keeps every later comma in the last item.
  std::vector<std::string> items(1);
  bool quoted = false;
  for (char c : list) {
    if (c == '\'')
      quoted = !quoted;
    else if (c == ',' && !quoted)
      items.emplace_back();
    else
      items.back() += c;
  }
  return items;
}

struct SelectState {
  // Shared by DeviceSelect and SelectProc through the window's user data; the pointers are not
  // owned and their targets must outlive the dialog.
  const DeviceSelectTexts* texts = nullptr;
  const DeviceEnv* env = nullptr;
  std::vector<std::string> devices, speeds, serials;
  DeviceSelection chosen;
  // The entry picked in the list; chosen.device later becomes that entry, a file path or a typed
  // name.
  std::string listed;  // the device of the list chosen
  bool done = false;
};

// The order matches the flags in ApplyFields and the six rows built in RunWindow: the first two
// are combo boxes, the other four edit fields.
constexpr uint32_t kFieldIds[] = {kSelectSpeed, kSelectSerial, kSelectLines,
                                  kSelectWidth, kSelectStep,   kSelectShow};

void ApplyFields(WindowSystem& ws, Hwnd h, std::string_view device) {
  DeviceFields f = DeviceSelectFields(device);
  const bool on[] = {f.speed, f.serial, f.lines, f.width, f.step, f.show};
  for (size_t i = 0; i < std::size(kFieldIds); ++i)
    EnableWindow(ws, GetDlgItem(ws, h, kFieldIds[i]), on[i]);
  // "Lpt Config" is enabled only for a device with a printer number; an empty device disables
  // every field and the button.
  EnableWindow(ws, GetDlgItem(ws, h, kSelectConfig), PrinterNumberOf(device) != 0);
}

// "Lpt Config": the chosen printer's record edited; a failure other than a cancel is shown.
void EditConfig(WindowSystem& ws, Hwnd h, const SelectState& st, std::string_view device) {
  Status edit = PrinterConfigEdit(ws, st.env->fs, st.env->printer_config, PrinterNumberOf(device));
  // Success and a cancel show nothing; any other status is shown with its error text.
  if (!edit || edit == kCancelled) return;
  ScratchScope scope;
  int answer = 0;
  Status shown =
      MessageBox(ws, h, "QXPRNP00.DAT: " + ErrorText(edit).str(), st.texts->title, MB_OK, &answer);
  (void)shown;  // the selection goes on either way
}

std::string Chosen(WindowSystem& ws, Hwnd h, uint32_t id, uint32_t msg,
                   const std::vector<std::string>& items) {
  intptr_t sel = SendMessage(ws, GetDlgItem(ws, h, id), msg);
  // No selection (-1) or an index past the list gives an empty string.
  return sel >= 0 && size_t(sel) < items.size() ? items[size_t(sel)] : std::string();
}

intptr_t SelectProc(WindowSystem& ws, Hwnd h, uint32_t msg, uintptr_t wp, intptr_t lp) {
  auto* st = reinterpret_cast<SelectState*>(GetUserData(ws, h));
  // Non-command messages, and any message before the state is attached, get default handling.
  if (msg != WM_COMMAND || !st) return DefWindowProc(ws, h, msg, wp, lp);
  uint32_t id = LoWord(wp), code = HiWord(wp);
  if (id == kSelectDeviceList && code == LBN_SELCHANGE) {
    ApplyFields(ws, h, Chosen(ws, h, kSelectDeviceList, LB_GETCURSEL, st->devices));
  } else if (id == kSelectConfig) {
    EditConfig(ws, h, *st, Chosen(ws, h, kSelectDeviceList, LB_GETCURSEL, st->devices));
  } else if (id == uint32_t(IDOK) || (id == kSelectDeviceList && code == LBN_DBLCLK)) {
    st->listed = Chosen(ws, h, kSelectDeviceList, LB_GETCURSEL, st->devices);
    // Confirming with no device picked shows the "nothing" text and keeps the dialog open.
    if (st->listed.empty()) {
      int answer = 0;
      Status shown = MessageBox(ws, h, st->texts->nothing, st->texts->title, MB_OK, &answer);
      (void)shown;  // the window stays either way
      return 0;
    }
    DeviceSelection& c = st->chosen;
    c.speed = Chosen(ws, h, kSelectSpeed, CB_GETCURSEL, st->speeds);
    c.serial = Chosen(ws, h, kSelectSerial, CB_GETCURSEL, st->serials);
    c.lines = GetWindowText(ws, GetDlgItem(ws, h, kSelectLines));
    c.width = GetWindowText(ws, GetDlgItem(ws, h, kSelectWidth));
    c.step = GetWindowText(ws, GetDlgItem(ws, h, kSelectStep));
    c.show = GetWindowText(ws, GetDlgItem(ws, h, kSelectShow));
    // done tells DeviceSelect that OK ended the dialog; Cancel destroys the window without setting
    // it.
    st->done = true;
    DestroyWindow(ws, h);
  } else if (id == uint32_t(IDCANCEL)) {
    DestroyWindow(ws, h);
  }
  return 0;
}

// The window itself: 0 with st->listed and st->chosen when OK was pressed on a device.
Status RunWindow(WindowSystem& ws, SelectState* st, const DeviceSpec& start) {
  // Registered once per window system; later dialogs reuse the class.
  if (!FindClass(ws, "#DeviceSelect"))
    // A class registered already keeps its first registration.
    (void)RegisterClass(ws, "#DeviceSelect", SelectProc, kClassDialog);
  const Metrics& m = ws.metrics;
  const int cols = 46, rows = 16;
  Hwnd h = CreateDialogWindow(ws, "#DeviceSelect", st->texts->title, cols, rows, {},
                              reinterpret_cast<intptr_t>(st));
  if (!h) return kDataError;
  auto cell = [&](int c, int r, int w, int hh) {
    return Rect{c * m.cell_w, r * m.cell_h, w * m.cell_w, hh * m.cell_h};
  };
  Hwnd list = CreateControl(ws, h, "LISTBOX", "", WS_TABSTOP | LBS_NOTIFY, cell(1, 0, 12, rows - 2),
                            kSelectDeviceList);
  for (const std::string& d : st->devices) SendText(ws, list, LB_ADDSTRING, 0, d);
  // No entry starts selected, so OK before a choice shows the "nothing" message.
  SendMessage(ws, list, LB_SETCURSEL, uintptr_t(-1));
  std::vector<std::string> labels = Items(st->texts->labels);
  // Missing labels become empty strings, so the loop below can always index six.
  labels.resize(6);
  auto number = [](bool given, uint16_t n) { return given ? std::to_string(n) : std::string(); };
  // The first two values belong to the combo boxes and go unused; numbers appear only when the
  // starting string gave them, and the show field starts with the first yes letter, "S" for "Ss".
  const std::string values[] = {"",
                                "",
                                number(start.has_lp, start.lp),
                                number(start.has_wd, start.wd),
                                number(start.has_st, start.st),
                                st->texts->yes.substr(0, 1)};
  for (size_t i = 0; i < 6; ++i) {
    // The six fields sit on rows 1, 3, 5, 7, 9 and 11, leaving a blank row between them.
    int row = 1 + 2 * int(i);
    CreateControl(ws, h, "STATIC", labels[i], 0, cell(15, row, 12, 1), 0);
    if (i < 2) {
      Hwnd box = CreateControl(ws, h, "COMBOBOX", "", WS_TABSTOP | CBS_DROPDOWNLIST,
                               cell(28, row, 12, 1), kFieldIds[i]);
      for (const std::string& item : i == 0 ? st->speeds : st->serials)
        SendText(ws, box, CB_ADDSTRING, 0, item);
      SendMessage(ws, box, CB_SETCURSEL, 0);
    } else {
      CreateControl(ws, h, "EDIT", values[i], WS_TABSTOP, cell(28, row, i == 5 ? 2 : 5, 1),
                    kFieldIds[i]);
    }
  }
  CreateControl(ws, h, "BUTTON", "Lpt Config", WS_TABSTOP, cell(1, rows - 1, 12, 1), kSelectConfig);
  // Every field stays disabled until a device is picked in the list.
  ApplyFields(ws, h, "");
  CreateControl(ws, h, "BUTTON", ButtonCaption(ws, IDOK), WS_TABSTOP | BS_DEFPUSHBUTTON,
                cell(cols - 24, rows - 1, 10, 1), IDOK);
  CreateControl(ws, h, "BUTTON", ButtonCaption(ws, IDCANCEL), WS_TABSTOP,
                cell(cols - 12, rows - 1, 10, 1), IDCANCEL);
  SetFocus(ws, list);
  return RunDialog(ws, h);
}

// DEV: a device name asked until it is not DEV; 122 for an empty answer.
Status AskDevice(WindowSystem& ws, const DeviceSelectTexts& texts, std::string* device) {
  for (;;) {
    std::string name;
    if (Status st = AskLine(ws, {}, texts.title, "", 50, &name)) return st;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) return kCancelled;
    if (name != "DEV") {
      *device = name;
      return 0;
    }
  }
}

// The file of a PDF or TXT device: a new one in the temporary folder when it is shown when
// done, else the one the user names in the save dialog.
Status DocumentFile(WindowSystem& ws, const DeviceSelectTexts& texts, const std::string& temp_dir,
                    const std::string& listed, bool shown, std::string* path) {
  const bool pdf = listed == "PDF";
  if (shown) {
    FsFile f(PosixFs());
    // Only the path is wanted: a private dev*.pdf or dev*.txt is created and closed at once, and a
    // creation failure is returned over the close status.
    Status st = CreateUniqueHost(temp_dir, "dev", pdf ? ".pdf" : ".txt", path, &f, kFsPrivate);
    Status cl = f.Close();
    return st ? st : cl;
  }
  FileChooserOptions opt;
  opt.save = true;
  opt.title = texts.title;
  opt.filters = {{pdf ? texts.pdf_files : texts.text_files, pdf ? "*.pdf" : "*.txt"}};
  opt.default_ext = pdf ? "pdf" : "txt";
  return ChooseFile(ws, {}, opt, path);
}

}  // namespace

DeviceFields DeviceSelectFields(std::string_view device) {
  DeviceFields f;
  // CON and the numbered printers count as printers; only "COM1:" and "COM2:" exactly count as
  // serial.
  const bool printer = device == "CON" || PrinterNumberOf(device) != 0;
  const bool document = device == "PDF" || device == "TXT";
  const bool serial = device == "COM1:" || device == "COM2:";
  f.speed = f.serial = serial;
  f.lines = f.width = f.step = printer || document || serial;
  f.show = document;
  return f;
}

std::string DeviceSelectString(std::string_view listed, const DeviceSelection& s) {
  // The text starts from s.device, which may be a path, while the options depend on the listed
  // entry, such as PDF.
  std::string out = s.device;
  DeviceFields f = DeviceSelectFields(listed);
  if (f.speed) {
    // The list writes parity first; the port opener reads data bits first.
    std::vector<std::string> p = Items(s.serial);
    out += s.speed;
    // With speed "9600" and settings "N,8,1" the text gets "9600,8,N,1"; settings without exactly
    // three items add only the speed.
    if (p.size() == 3) out += "," + p[1] + "," + p[0] + "," + p[2];
  }
  const struct {
    bool on;
    const char* option;
    const std::string& value;
  } options[] = {{f.lines, " /LP:", s.lines},
                 {f.width, " /WD:", s.width},
                 {f.step, " /ST:", s.step},
                 {f.show, " /VW:", s.show}};
  for (const auto& o : options)
    if (o.on && !o.value.empty()) out += o.option + o.value;
  return out;
}

Status DeviceSelect(WindowSystem& ws, const DeviceSelectTexts& texts, const DeviceEnv& env,
                    std::string_view default_string, std::string* device) {
  SelectState st;
  st.texts = &texts;
  st.env = &env;
  st.devices = Items(kSelectDevices);
  st.speeds = Items(kSelectSpeeds);
  st.serials = Items(kSelectSettings);
  Status result = RunWindow(ws, &st, ParseDeviceString(default_string, false, texts.yes));
  // A dialog that ended without OK, such as by Cancel, counts as cancelled.
  if (!result && !st.done) result = kCancelled;
  if (!result && st.listed == "DEV") result = AskDevice(ws, texts, &st.chosen.device);
  if (!result && st.listed != "DEV") {
    st.chosen.device = st.listed;
    if (st.listed == "PDF" || st.listed == "TXT") {
      const std::string yes = st.chosen.show.substr(0, 1);
      // The show field means yes when its first letter is in texts.yes: "s" with "Ss" makes a
      // temporary file, "N" opens the save dialog.
      const bool shown = !yes.empty() && texts.yes.find(yes) != std::string::npos;
      result = DocumentFile(ws, texts, env.temp_dir, st.listed, shown, &st.chosen.device);
    }
  }
  if (!result)
    *device = st.listed == "DEV" ? st.chosen.device : DeviceSelectString(st.listed, st.chosen);
  Transcript(ws, "device selection -> " + (!result                ? *device
                                           : result == kCancelled ? std::string("cancelled")
                                                                  : std::string("failed")));
  return result;
}

}  // namespace orv
