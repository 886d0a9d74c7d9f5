// About box and diagnostic start.
#include "shell/about.h"

#include "core/appfolders.h"
#include "core/scratch.h"
#include "core/status.h"
#include "shell/catalog.h"
#include "shell/language.h"
#include "shell/logs.h"
#include "shell/msgbox.h"
#include "shell/msgformat.h"
#include "shell/settings.h"
#include "shell/state.h"

namespace orv {

namespace {

// The about text used while no language file gives one: the built-in catalog has none.
constexpr Val kAboutMessage =
    "0076 Orvale Business Runtime (c) %s\r\n%s\r\nVersi\xF3n %s.%s   Idioma: %s   %s\r\n"
    "Compilaci\xF3n %s\r\nPrograma: %s\r\nCarpeta: %s\r\nDatos: %s"_v;
// This caps the length of the formatted text handed to the message box.
constexpr uint16_t kAboutMax = 1024;

}  // namespace

void AboutBox(Val text) {
  ScratchScope scope;
  Val format = MessageText(kAboutMessage);
  Val caption = MessageText("0075"_v);
  // The arguments fill the format's %s slots in order. The version's second part is always "0",
  // and `text` goes in the slot after the language.
  Val about =
      MessageFormat(format, {kEngineYear, Setting(kSettingTitle), kEngineVersion, "0"_v,
                             Setting(kSettingLanguage), text, kEngineBuild, ExecutablePath(0),
                             FolderOfKind(kFolderDefault), FolderOfKind(kFolderData)});
  MessageBoxShow(ValHead(about, kAboutMax), caption, kBoxNote);
}

Status DiagnosticStart(Status status) {
  uint16_t trace = TraceWord();
  // Without the diagnostic trace bit, the incoming status passes through untouched.
  if (!(trace & kTraceDiagnostic)) return status;
  ScratchScope scope;
  // Without the progress bit, the about box shows the kSysPrecis value as its extra text and the
  // status is kept. With that bit, a log is started and kDiagnosticStop replaces the status.
  if (!(trace & kTraceProgress)) {
    AboutBox(ValFormat(8, "%d", SystemInt(kSysPrecis)));
    return status;
  }
  TraceLogStart("log.txt"_v);
  Val code = Setting(kSettingLanguage);
  // The logged line is "0," followed by the language code.
  TraceLineTo("log.txt"_v, ValFormat(32, "0,%.*s", int(code.len), code.ptr));
  return kDiagnosticStop;
}

}  // namespace orv
