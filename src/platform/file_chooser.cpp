// The file and folder choosers. They read folders through the engine's file-system interface
// (g_files.fs), like every other access to host files.
#include <algorithm>
#include <string>
#include <vector>

#include "core/cp1252.h"
#include "core/files.h"
#include "core/hostpath.h"
#include "core/status.h"
#include "platform/chooser.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/focus.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/window.h"

namespace orv::platform {

namespace {
// File and folder choosers. Run registers the dialog class once and builds a centred dialog with a
// folder label, a list and OK and Cancel buttons; for files it adds a name field and a filter
// combo. The dialog runs modally with a FileState pointer as its user data. FileProc routes the
// controls' WM_COMMAND to Accept, which enters a folder, applies a typed wildcard pattern, or
// calls Choose. Entering a folder goes through Enter, which normalises the path, and Refresh,
// which relists it. Choose records the path and destroys the dialog. ChooseFile and ChooseFolder
// wrap Run and log the outcome with Transcript.
struct FileState {
  // Points at the caller's options, which must outlive the dialog.
  const FileChooserOptions* opt = nullptr;
  bool folders_only = false;
  std::string folder;                // absolute, without "." or ".." parts
  std::string pattern;               // a typed pattern; else the chosen filter's
  std::vector<std::string> entries;  // as listed: "../", "name/", "name"
  // Set only together with done.
  std::string chosen;
  // Tells a choice apart from Cancel or any other closing of the dialog.
  bool done = false;
};

bool Matches(std::string_view pat, std::string_view name) {
  // '*' and '?' wildcards, ignoring ASCII case; iterative with one backtrack point.
  size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    // A literal character or '?' consumes one character of each.
    if (p < pat.size() &&
        (pat[p] == '?' || AsciiUpper(uint8_t(pat[p])) == AsciiUpper(uint8_t(name[n])))) {
      ++p;
      ++n;
    } else if (p < pat.size() && pat[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  return p == pat.size();
}

bool MatchesAny(std::string_view patterns, std::string_view name) {
  // An empty pattern list matches every name.
  if (patterns.empty()) return true;
  while (true) {
    // Patterns are separated by ';', so *.txt;*.csv tries each in turn.
    size_t semi = patterns.find(';');
    if (Matches(patterns.substr(0, semi), name)) return true;
    if (semi == std::string_view::npos) return false;
    patterns.remove_prefix(semi + 1);
  }
}

// `name` in `folder`; an absolute name stands for itself.
std::string Join(const std::string& folder, const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The path with "." parts, ".." parts and repeated slashes resolved as text; a relative path
// is taken from the current folder first.
std::string Normal(const std::string& path) {
  std::string full = path;
  // If the current folder cannot be read, the relative path is resolved as if it started at the
  // root.
  if (full.empty() || full[0] != '/') {
    std::string cwd;
    if (g_files.fs->CurrentDir(&cwd) == kOk) full = Join(cwd, full);
  }
  std::vector<std::string> parts;
  for (size_t at = 0; at <= full.size();) {
    size_t slash = std::min(full.find('/', at), full.size());
    std::string part = full.substr(at, slash - at);
    if (part == "..") {
      // A '..' at the root stays at the root; for example, /a/./b/../c//d becomes /a/c/d.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = slash + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  // A path that resolves to nothing is the root.
  return out.empty() ? "/" : out;
}

bool IsFolder(const std::string& path) {
  FsStat st;
  return g_files.fs->Stat(path, &st) == kOk && st.is_dir;
}

bool Exists(const std::string& path) {
  FsStat st;
  return g_files.fs->Stat(path, &st) == kOk;
}

// Whether the last part of the path has an extension (a dot after its first character).
bool HasExtension(const std::string& path) {
  // The extension is looked for only after the last slash, and a dot as the name's first character
  // does not count. .profile has no extension, and neither does /dir.d/file.
  size_t start = path.find_last_of('/');
  start = start == std::string::npos ? 0 : start + 1;
  size_t dot = path.find_last_of('.');
  return dot != std::string::npos && dot > start;
}

bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Compared by their upper-case forms in code page 1252.
    return Cp1252Upper(uint8_t(x)) < Cp1252Upper(uint8_t(y));
  });
}

std::string ActivePattern(WindowSystem& ws, Hwnd h, FileState* st) {
  // A typed pattern wins; otherwise the filter at the combo's selection applies, and with neither
  // the empty result matches everything.
  if (!st->pattern.empty()) return st->pattern;
  intptr_t sel = SendMessage(ws, GetDlgItem(ws, h, kChooserFilter), CB_GETCURSEL);
  if (sel >= 0 && size_t(sel) < st->opt->filters.size())
    return st->opt->filters[size_t(sel)].second;
  return "";
}

void Refresh(WindowSystem& ws, Hwnd h, FileState* st) {
  std::vector<std::string> dirs, files, names;
  std::string pattern = ActivePattern(ws, h, st);
  // A folder that cannot be listed shows as empty.
  if (g_files.fs->List(st->folder, &names) != kOk) names.clear();
  for (const std::string& name : names) {
    // Folders are always listed, even in file mode, and are never filtered.
    if (IsFolder(Join(st->folder, name)))
      dirs.push_back(name);
    else if (!st->folders_only && MatchesAny(pattern, name))
      files.push_back(name);
  }
  std::sort(dirs.begin(), dirs.end(), LessNoCase);
  std::sort(files.begin(), files.end(), LessNoCase);
  st->entries.clear();
  // Every folder but the root gets a "../" entry first.
  if (st->folder != "/") st->entries.push_back("../");
  for (auto& d : dirs) st->entries.push_back(d + "/");
  for (auto& f : files) st->entries.push_back(f);
  Hwnd list = GetDlgItem(ws, h, kChooserList);
  SendMessage(ws, list, LB_RESETCONTENT);
  // The list gets the entries in order, so a list index is also an index into entries, which
  // Accept and FileProc rely on.
  for (const std::string& e : st->entries) SendText(ws, list, LB_ADDSTRING, 0, e);
  SetWindowText(ws, GetDlgItem(ws, h, kChooserFolder), st->folder);
}

void Enter(WindowSystem& ws, Hwnd h, FileState* st, const std::string& dir) {
  st->folder = Normal(dir);
  Refresh(ws, h, st);
}

void Choose(WindowSystem& ws, Hwnd h, FileState* st, const std::string& file) {
  bool exists = Exists(file);
  const FileChooserOptions& opt = *st->opt;
  // When saving, a missing file is fine and needs no prompt.
  if (!opt.save && !exists) return;  // opening needs an existing file
  if (opt.save && exists && !opt.overwrite_prompt.empty()) {
    int answer = 0;
    // A box that cannot be shown leaves the answer No.
    (void)MessageBox(ws, h, opt.overwrite_prompt + "\r\n" + file, opt.title,
                     MB_YESNO | MB_ICONQUESTION, &answer);
    // The dialog is checked again because it may have been destroyed while the message box ran.
    if (answer != IDYES || !IsWindow(ws, h)) return;
  }
  st->chosen = Normal(file);
  // done is set before the dialog is destroyed, so Run reports a choice rather than a cancel.
  st->done = true;
  DestroyWindow(ws, h);
}

// Enter on the list, a double click, or OK with a name typed.
void Accept(WindowSystem& ws, Hwnd h, FileState* st, bool from_list) {
  if (from_list) {
    intptr_t sel = SendMessage(ws, GetDlgItem(ws, h, kChooserList), LB_GETCURSEL);
    if (sel < 0 || size_t(sel) >= st->entries.size()) return;
    std::string e = st->entries[size_t(sel)];
    // A trailing slash marks a folder entry.
    if (e.back() == '/') {
      Enter(ws, h, st,
            e == "../" ? HostParent(st->folder) : Join(st->folder, e.substr(0, e.size() - 1)));
      return;
    }
    // In folder mode a file entry cannot be chosen.
    if (!st->folders_only) Choose(ws, h, st, Join(st->folder, e));
    return;
  }
  if (st->folders_only) {
    // In folder mode OK chooses the folder being shown.
    st->chosen = st->folder;
    st->done = true;
    DestroyWindow(ws, h);
    return;
  }
  std::string name = GetWindowText(ws, GetDlgItem(ws, h, kChooserName));
  if (name.empty()) return;
  // A name with '*' or '?' becomes the list's pattern instead of a file name.
  if (name.find_first_of("*?") != std::string::npos) {
    st->pattern = name;
    Refresh(ws, h, st);
    return;
  }
  std::string p = Join(st->folder, name);
  // A typed folder name is entered, and the field is cleared.
  if (IsFolder(p)) {
    SetWindowText(ws, GetDlgItem(ws, h, kChooserName), "");
    Enter(ws, h, st, p);
    return;
  }
  // Only when saving, and only if the name has no extension: with default_ext txt, report becomes
  // report.txt.
  if (st->opt->save && !st->opt->default_ext.empty() && !HasExtension(p))
    p += "." + st->opt->default_ext;
  Choose(ws, h, st, p);
}

intptr_t FileProc(WindowSystem& ws, Hwnd h, uint32_t msg, uintptr_t wp, intptr_t lp) {
  // Messages that come before the state is attached, and every message that is not WM_COMMAND, go
  // to the default procedure.
  auto* st = reinterpret_cast<FileState*>(GetUserData(ws, h));
  if (msg != WM_COMMAND || !st) return DefWindowProc(ws, h, msg, wp, lp);
  uint32_t id = LoWord(wp), code = HiWord(wp);
  Hwnd list = GetDlgItem(ws, h, kChooserList);
  if (id == uint32_t(IDCANCEL)) {
    DestroyWindow(ws, h);
  } else if (id == uint32_t(IDOK)) {
    // Enter while the list has the focus acts on the highlighted entry; the OK button
    // itself (a click carries the button's handle) takes the name or the folder shown.
    Accept(ws, h, st, lp == 0 && GetFocus(ws) == list);
  } else if (id == kChooserList && code == LBN_DBLCLK) {
    Accept(ws, h, st, true);
  } else if (id == kChooserList && code == LBN_SELCHANGE && !st->folders_only) {
    intptr_t sel = SendMessage(ws, list, LB_GETCURSEL);
    // Highlighting a file copies its name into the name field; folder entries leave the field
    // alone.
    if (sel >= 0 && size_t(sel) < st->entries.size() && st->entries[size_t(sel)].back() != '/')
      SetWindowText(ws, GetDlgItem(ws, h, kChooserName), st->entries[size_t(sel)]);
  } else if (id == kChooserFilter && code == CBN_SELCHANGE) {
    // Choosing a filter drops any typed pattern.
    st->pattern.clear();
    Refresh(ws, h, st);
  }
  return 0;
}

Status Run(WindowSystem& ws, Hwnd owner, std::string_view title, std::string_view start,
           FileState* st, std::string* path) {
  // A class registered already keeps its first registration.
  if (!FindClass(ws, "#FileChooser"))
    (void)RegisterClass(ws, "#FileChooser", FileProc, kClassDialog);
  const Metrics& m = ws.metrics;
  // At most 64 columns and 18 rows, with one row of the work area left free.
  int cols = std::min(64, m.work_area.w / m.cell_w);
  int rows = std::min(18, m.work_area.h / m.cell_h - 1);
  Hwnd h = CreateDialogWindow(ws, "#FileChooser", title, cols, rows, owner,
                              reinterpret_cast<intptr_t>(st));
  if (!h) return kDataError;
  auto cell = [&](int c, int r, int w, int hh) {
    return Rect{c * m.cell_w, r * m.cell_h, w * m.cell_w, hh * m.cell_h};
  };
  // The rows outside the list hold the folder label, then a gap, the name field and the filter in
  // file mode, then the button row. With 18 rows the list gets 12 in file mode and 14 in folder
  // mode.
  int list_rows = rows - (st->folders_only ? 4 : 6);
  CreateControl(ws, h, "STATIC", "", 0, cell(1, 0, cols - 2, 1), kChooserFolder);
  Hwnd list = CreateControl(ws, h, "LISTBOX", "", WS_TABSTOP | LBS_NOTIFY,
                            cell(1, 1, cols - 2, list_rows), kChooserList);
  if (!st->folders_only) {
    const FileChooserOptions& opt = *st->opt;
    CreateControl(ws, h, "EDIT", "", WS_TABSTOP, cell(1, list_rows + 2, cols - 2, 1), kChooserName);
    // Four rows give the combo its head plus room for a three-row drop-down.
    Hwnd filter = CreateControl(ws, h, "COMBOBOX", "", WS_TABSTOP | CBS_DROPDOWNLIST,
                                cell(1, list_rows + 3, cols - 2, 4), kChooserFilter);
    for (const auto& f : opt.filters) SendText(ws, filter, CB_ADDSTRING, 0, f.first);
    SendMessage(ws, filter, CB_SETCURSEL, 0);
    // A name holding wildcards starts as the pattern instead of as field text.
    if (opt.name.find_first_of("*?") != std::string::npos)
      st->pattern = opt.name;
    else
      SetWindowText(ws, GetDlgItem(ws, h, kChooserName), opt.name);
  }
  // Both buttons are 10 cells wide on the last row, OK ending 14 cells and Cancel 2 cells from the
  // right edge.
  CreateControl(ws, h, "BUTTON", ButtonCaption(ws, IDOK), WS_TABSTOP | BS_DEFPUSHBUTTON,
                cell(cols - 24, rows - 1, 10, 1), IDOK);
  CreateControl(ws, h, "BUTTON", ButtonCaption(ws, IDCANCEL), WS_TABSTOP,
                cell(cols - 12, rows - 1, 10, 1), IDCANCEL);
  // Entering the start folder fills the list, so the first entry can then be highlighted.
  Enter(ws, h, st, std::string(start));
  SendMessage(ws, list, LB_SETCURSEL, 0);
  Hwnd name = GetDlgItem(ws, h, kChooserName);
  // The name field gets the focus only when a plain name was given; otherwise the list has it.
  SetFocus(
      ws, name && !st->folders_only && !st->opt->name.empty() && st->pattern.empty() ? name : list);
  Status result = RunDialog(ws, h);
  // A failing status from the loop passes through; a dialog closed without a choice is kCancelled.
  if (result) return result;
  if (!st->done) return kCancelled;
  *path = st->chosen;
  return kOk;
}
}  // namespace

Status ChooseFile(WindowSystem& ws, Hwnd owner, const FileChooserOptions& opt, std::string* path) {
  FileState st;
  st.opt = &opt;
  std::string chosen;
  Status r = Run(ws, owner, opt.title, opt.folder, &st, &chosen);
  // Logs the title, mode and outcome, with the chosen path on success.
  Transcript(ws, std::string("file chooser \"") + opt.title + "\" " + (opt.save ? "save" : "open") +
                     " -> " +
                     (r == kOk          ? chosen
                      : r == kCancelled ? "cancelled"
                                        : "failed"));
  // The caller's path is written only on success.
  if (r == kOk) *path = chosen;
  return r;
}

Status ChooseFolder(WindowSystem& ws, Hwnd owner, std::string_view title, std::string_view start,
                    std::string* path) {
  // Default options stand in for folder mode, where only their title and the folder path are left
  // unused.
  FileChooserOptions none;
  FileState st;
  st.opt = &none;
  st.folders_only = true;
  std::string chosen;
  Status r = Run(ws, owner, title, start, &st, &chosen);
  Transcript(ws, "folder chooser \"" + std::string(title) + "\" -> " +
                     (r == kOk          ? chosen
                      : r == kCancelled ? "cancelled"
                                        : "failed"));
  if (r == kOk) *path = chosen;
  return r;
}

}  // namespace orv::platform
