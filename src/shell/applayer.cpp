// The application layer's callbacks and the choice of the application.
#include "shell/applayer.h"

#include <string>
#include <vector>

#include "core/appfolders.h"
#include "core/folders.h"
#include "core/list.h"
#include "core/paths.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "platform/uihost.h"
#include "shell/catalog.h"
#include "shell/cmdline.h"
#include "shell/generated.h"
#include "shell/language.h"
#include "shell/logs.h"
#include "shell/maintscreen.h"
#include "shell/msgbox.h"
#include "shell/msgformat.h"
#include "shell/settings.h"
#include "shell/state.h"
#include "shell/tasks.h"

namespace orv {

namespace {

// The application's dictionary must exist, as named or in the definition folders.
Status DictionaryCheck() {
  ScratchScope scope;
  // The dictionary file name is the first two characters of APNAME followed by DICC.DAT.
  Val dict = ValConcat(ValHead(OptionValue(kOptApName), 2), "DICC.DAT"_v);
  Val folders = Setting(kSettingDefaultFolder);
  if (FindInFolders(folders, dict).len) return kOk;
  ErrRecord(ErrMode::kFirst, kAreaDataFile, kFileNotFound, 0);
  return ErrReport(kFileNotFound,
                   MessageFormat("%s was not found.\r\n Please create this file structure in the "
                                 "folder %s"_v,
                                 {dict, folders}),
                   false);
}

Status OpeningChoice() {
  ScratchScope scope;
  // Diagnostic runs, and runs that already name an application on the command line, skip the
  // chooser.
  if ((TextToInt(OptionValue(kOptTrace)) & kTraceDiagnostic) || OptionValue(kOptApName).len)
    return kOk;
  Val name = SelectApplication();
  // An empty name, which comes from cancelling, becomes kCancelled.
  if (name.empty()) return kCancelled;
  // Upper case, as an unquoted APNAME option would be; the folder keeps the name as given.
  g_shell.chosen_application = TextCase(name, 1).str();
  Status st = PrepareApplicationFolder(name);
  // The dictionary is checked only after the folder is prepared, because preparing it sets the
  // default folder that the check searches.
  return st ? st : DictionaryCheck();
}

TaskHandler AppHandler(uint16_t index) {
  return g_shell.app_tasks[index];
}

}  // namespace

Status AppCallbackEvent(int event) {
  // Only the low four bits select the event, and higher bits are ignored.
  switch (event & 0xF) {
    case 1:
      return OpeningChoice();
    case 2:
      // Leftover generated menus and screens are deleted first, then the settings files are
      // evaluated. The language variables load only if that succeeds.
      GeneratedLeftoversDelete(FileTypeExt(kTypeTempMenu));
      GeneratedLeftoversDelete(FileTypeExt(kTypeScreen));
      if (Status st = LoadSettingsFiles(kSettingsFiles)) return st;
      return LanguageVariablesLoad();
    default:
      return kOk;
  }
}

Status AppTaskCallback(uint32_t code, Val params) {
  uint16_t index = TaskIndexOf(code);
  switch (index) {
    case kTaskMantMain:
    case kTaskLnManMain:
      // A missing handler is reported through TaskNotProvided rather than falling back to the
      // dispatcher.
      return AppHandler(index) ? AppHandler(index)(code, params) : TaskNotProvided();
    case kTaskMantAuto: {
      if (!AppHandler(index)) return TaskNotProvided();
      ScratchScope scope;
      // The parameters give the screen number, and the handler receives the generated screen
      // instead of the raw parameters.
      Val screen = MaintenanceScreenMake(uint16_t(TextToInt(params)));
      if (Status st = ValCheck(screen))
        return ErrReport(st, ValConcat("MantAuto "_v, params), true);
      return AppHandler(index)(code, screen);
    }
    case kTaskReport:
      // A comma outside quotes means several parameters, which go to the engine's Report instead
      // of the application's handler.
      if (TextFindChar(params, ',', kQuoteAware) != kNone) return TaskDispatch(code, params);
      return AppHandler(index) ? AppHandler(index)(code, params) : TaskNotProvided();
    default:
      return TaskDispatch(code, params);
  }
}

Val SelectApplication() {
  ScratchScope scope;
  // Entry 0 is the first field of message "0028" and folder entries follow it, so any choice above
  // 0 is an existing name.
  std::vector<std::string> items{ListField(MessageText("0028"_v), ',', 1).str()};
  ValArray names = ListSplit(FileList("*.*"_v), '\0');
  for (uint16_t i = 0; i < names.count && !names.status; ++i) items.push_back(names.items[i].str());
  std::string title(MessageText("0090"_v).sv());
  size_t chosen = 0;
  if (Ui().Choose(title, items, &chosen) != kOk) return scope.Return(Val());
  if (chosen > 0) return scope.Return(ValOf(items[chosen]));
  // "Nuevo": the one field of "0116", 'label':'A<width>'.
  Val field = MessageText("0116"_v);
  Val label = TextUnquote(ListField(field, ':', 1));
  uint16_t width = uint16_t(TextToInt(ValTail(TextUnquote(ListField(field, ':', 2)), 1)));
  // A name that is no plain folder name is refused, and asked for again.
  for (;;) {
    std::string typed;
    // Cancelling the text prompt also yields an empty name. Otherwise the loop repeats until a
    // valid name is typed.
    if (Ui().AskText(title, label.sv(), width, &typed) != kOk) return scope.Return(Val());
    Val name = TextTrim(ValOf(typed), kTrimBoth);
    if (ApplicationNameValid(name)) return scope.Return(name);
    ErrRecord(ErrMode::kFirst, kAreaNone, kBadCommandLine, 0);
    MessageError(ErrReport(kBadCommandLine,
                           MessageFormat("'%s': an application name has 1 to 20 characters, "
                                         "without / \\ or .., and does not start with - or ."_v,
                                         {name}),
                           false));
  }
}

bool ApplicationNameValid(Val name) {
  std::string_view s = name.sv();
  if (s.empty() || s.size() > 20 || s.front() == '-' || s.front() == '.') return false;
  // A dot elsewhere is allowed, so "my.app" passes while "a..b" and ".x" do not.
  return s.find('/') == s.npos && s.find('\\') == s.npos && s.find("..") == s.npos;
}

Status PrepareApplicationFolder(Val name) {
  ScratchScope scope;
  Val datas = PathJoin(name, "datas"_v);
  // Whether datas already existed decides whether the sibling data folder must be made as well.
  bool existed = PathExists(datas);
  if (!existed)
    if (Status st = FolderCreatePath(datas)) return st;
  if (Status st = FolderChange(datas)) return st;
  if (!existed) {
    // The relative path resolves against datas, which is now current, so data sits beside datas
    // under the application folder. A data folder that already exists is accepted.
    Status st = FolderMake("..\\data"_v);
    if (st && st != kFileExists) return st;
  }
  // The default folder is stored as an absolute path, resolved from the current folder.
  if (Status st = SettingSet(kSettingDefaultFolder, PathResolve(FolderCurrent(), "..\\data"_v)))
    return st;
  // The prepared bit is set only after every earlier step has succeeded.
  return SystemBitsSet(kSysAuxStat, kAuxFolderPrepared, true);
}

}  // namespace orv
