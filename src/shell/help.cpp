// Help pages, the help index, online help and the viewer programs.
#include "shell/help.h"

#include <cstdlib>
#include <string>

#include "core/appfolders.h"
#include "core/folders.h"
#include "core/list.h"
#include "core/pathkeys.h"
#include "core/paths.h"
#include "core/scratch.h"
#include "core/sections.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"
#include "core/wholefile.h"
#include "platform/registry.h"
#include "shell/about.h"
#include "shell/catalog.h"
#include "shell/language.h"
#include "shell/msgbox.h"
#include "shell/settings.h"
#include "shell/state.h"
#include "shell/windows.h"

namespace orv {

namespace {

// The program names of the viewer kinds 2 to 5, as the registry's program paths know them.
constexpr Val kViewerPrograms = "Iexplore.exe,AcroRd32.exe,WORDPAD.EXE,soffice.exe"_v;
// Registry key under which each viewer program name is a subkey; ViewerProgramPath appends the
// name and a backslash and reads that key's string value.
constexpr std::string_view kAppPaths =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
// Files the text viewer can show when no other viewer is at hand.
constexpr Val kTextTypes = "TXT,LOG,CSV,TSV,PRN,LST,DAT,INI,CFG,HLP,PRX,MSJ,HTM,HTML,XML"_v;
// The most of a file the text viewer shows.
constexpr uint64_t kViewerLimit = 4u << 20;

// True when DISPLAY or WAYLAND_DISPLAY is set to a non-empty value; only then is xdg-open offered
// as the fallback viewer program.
bool GraphicalSession() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

bool IsTextFile(Val path) {
  Val ext = PathPart(path, kPartExt);
  // ValTail drops the extension's dot; a length above 1 rules out a bare dot, and ListWordIndex
  // gives 0 for a type not in kTextTypes.
  return ext.len > 1 && ListWordIndex(kTextTypes, TextCase(ValTail(ext, 1), 1), ',') != 0;
}

// The text viewer: the file's first 4 MiB in the engine's viewer window.
Status ShowTextFile(Val path) {
  uint64_t size = FileSizeByName(path);
  // A size of 0 means either an empty or a missing file, so existence is checked only then; an
  // empty file still opens an empty window.
  if (!size && !PathExists(path)) return ErrReport(kFileNotFound, path, false);
  std::string bytes(size_t(std::min(size, kViewerLimit)), '\0');
  size_t got = 0;
  if (Status st = FileReadPart(path, 0, bytes.size(), bytes.data(), bytes.size(), &got))
    return ErrReport(st, path, false);
  bytes.resize(got);
  return WindowsShowText(PathPart(path, kPartFile).sv(), bytes);
}

}  // namespace

Val ViewerProgramPath(uint16_t kind) {
  // Only kinds 2 to 5 have program names; kind 1, the text viewer, and any other value give an
  // empty value.
  if (kind < kViewWeb || kind > kViewOffice) return ValCopy(Val());
  ScratchScope scope;
  std::string key(kAppPaths);
  // Field kind − 1 of the comma list: kind 2 (web) takes field 1, Iexplore.exe, so the key ends in
  // App Paths\Iexplore.exe\.
  key += ListField(kViewerPrograms, ',', uint16_t(kind - 1)).sv();
  key += '\\';
  std::string program;
  if (RegistryReadString(PosixFs(), RegistryFilePath(), key, &program) == kOk && !program.empty())
    return scope.Return(ExpandPathKeys(TextQuote(TextUnquote(ValOf(program)), '"')));
  return scope.Return(GraphicalSession() ? "xdg-open"_v : Val());
}

Status OpenWith(uint16_t kind, Val argument) {
  if (kind < kViewText || kind > kViewOffice) return kDataError;
  ScratchScope scope;
  Val program = ViewerProgramPath(kind);
  if (program.len) {
    Val command = ValConcat(ValConcat(program, " "_v), argument);
    // A program that fails to start is not an error here: control falls through to the text viewer
    // or the box.
    if (ProgramStart(g_shell.programs, command.sv()) == kOk) return kOk;
  }
  Val path = TextUnquote(TextTrim(argument, kTrimBoth));
  if (kind == kViewText || IsTextFile(path)) return ShowTextFile(path);
  // Nothing can show it here: say where it is.
  MessageBoxShow(ValConcat(path, "\r\n(no viewer program for this file)"_v), Val(), kBoxNote);
  return kOk;
}

Val HelpFileFind(Val name) {
  ScratchScope scope;
  if (name.empty()) name = ValConcat(ApplicationPrefix(), "HELP.HLP"_v);
  Val folders = Setting(kSettingDefaultFolder);
  Val help = Setting(kSettingHelpFolder);
  for (Val where : {folders, help}) {
    for (Val candidate : {name, LocalisedFileName(name, kNone)}) {
      Val found = FindInFolders(where, candidate);
      if (found.len) return scope.Return(found);
    }
  }
  // A name with a folder, or one in the current folder.
  if (PathExists(name)) return scope.Return(name);
  return scope.Return(Val());
}

Status HelpPage(Val reference) {
  ScratchScope scope;
  Val file = HelpFileFind(TextTrim(ListField(reference, ',', 1), kTrimBoth));
  int32_t page = TextToInt(ListField(reference, ',', 2));
  if (file.empty() || page <= 0) return ErrReport(kFileNotFound, reference, false);
  // The page's lines join the file-line queue behind whatever it holds, and leave it again.
  uint16_t first = SlotCount(kSlotGroupQueueLines);
  uint16_t count = SectionRead(file, page <= 100 ? 1 : 3, page);
  if (count == kNone || count == 0) return ErrReport(kFileNotFound, reference, false);
  Val caption = ValCopy(SlotGet(kSlotGroupQueueLines, first));
  Val text = ""_v;
  for (uint16_t i = 1; i < count; ++i) {
    if (i > 1) text = ValConcat(text, "\r\n"_v);
    text = ValConcat(text, SlotGet(kSlotGroupQueueLines, uint16_t(first + i)));
  }
  // Each delete at first shifts the next line down, so count deletes remove exactly this page's
  // lines, and this runs before ValCheck so a failed join still leaves the queue as it was.
  for (uint16_t i = 0; i < count; ++i) (void)SlotDelete(kSlotGroupQueueLines, first);
  if (Status st = ValCheck(text)) return st;
  HelpBox(caption, text);
  return kOk;
}

void HelpIndex(Val prefix) {
  ScratchScope scope;
  Val name = ValConcat(prefix, "index.html"_v);
  Val found = HelpFileFind(name);
  if (found.empty()) found = HelpFileFind("index.html"_v);
  if (found.len) {
    (void)OpenWith(kViewWeb, TextQuote(found, '"'));
    return;
  }
  MessageBoxShow(ValConcat(ValConcat(MessageText("0072"_v), "\r\n"_v), name), MessageText("0071"_v),
                 kBoxNote);
}

void HelpShow(Val name, uint16_t flag) {
  (void)name;
  ScratchScope scope;
  if (flag) {
    AboutBox(ValFormat(8, "%d", SystemInt(kSysPrecis)));
    return;
  }
  // Field 2 of the application name split at colons is the topic: a name such as APP:sales, with
  // ORVALE_HELP_URL set, opens that address followed by /sales.
  Val topic = ListField(Setting(kSettingAppName), ':', 2);
  const char* site = std::getenv(kHelpUrlEnv);
  if (topic.len && site && *site) {
    Val address = ValConcat(ValConcat(ValOf(site), "/"_v), topic);
    (void)OpenWith(kViewWeb, TextQuote(address, '"'));
    return;
  }
  HelpIndex(ApplicationPrefix());
}

void HelpBox(Val caption, Val text) {
  MessageBoxShow(text, caption, kBoxNote);
}

Status HelpTask(uint32_t, Val params) {
  HelpShow(params, params.len);
  return kOk;
}

}  // namespace orv
