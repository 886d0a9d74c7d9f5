// The font file and the FontSet task.
#include "shell/fonts.h"

#include <string>
#include <vector>

#include "core/appfolders.h"
#include "core/folders.h"
#include "core/list.h"
#include "core/paths.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/wholefile.h"
#include "shell/settings.h"
#include "shell/state.h"
#include "ui/state.h"

namespace orv {

namespace {

Val FontFilePath() {
  ScratchScope scope;
  // The definition folders come first; QXFONT.PPN in the current folder counts only when none of
  // them has it.
  Val found = FindInFolders(Setting(kSettingDefaultFolder), kFontFile);
  if (found.empty() && PathExists(kFontFile)) found = kFontFile;
  return scope.Return(found);
}

// The file's lines, CR LF, LF or CR ending them; empty lines left out.
std::vector<std::string> FontLines(Val path) {
  std::vector<std::string> lines;
  ScratchScope scope;
  // Every line is joined with LF and then split on it again, and empty fields are left out.
  Val text = FileReadAllJoined(path, "\n"_v);
  if (!text.ok()) return lines;
  uint16_t n = ListCount(text, '\n');
  for (uint16_t i = 1; i <= n; ++i) {
    Val line = ListField(text, '\n', i);
    if (line.len) lines.push_back(line.str());
  }
  return lines;
}

}  // namespace

void FontStart() {
  (void)UiFontAdd(24, 12, kFontNormal, "Lucida Console"_v);
}

void FontLoadDefault() {
  ScratchScope scope;
  Val path = FontFilePath();
  if (path.empty()) return;
  std::vector<std::string> lines = FontLines(path);
  int16_t h, w, weight;
  std::string face;
  // Only the first line counts; a file with no lines or an unparseable first line leaves the fonts
  // as they are.
  if (lines.empty() || !FontLineParse(ValOf(lines[0]), &h, &w, &weight, &face)) return;
  (void)UiFontAdd(h, w, weight, ValOf(face));
}

Status FontSetTask(uint32_t, Val) {
  ScratchScope scope;
  Val path = FontFilePath();
  if (path.empty()) return ErrReport(kFileNotFound, kFontFile, false);
  std::vector<std::string> lines = FontLines(path);
  size_t chosen = 0;
  if (lines.empty()) return ErrReport(kFileNotFound, path, false);
  // Any result other than kOk counts as a cancel.
  if (Ui().Choose("Font", lines, &chosen) != kOk) return kCancelled;
  std::string text = lines[chosen];
  // The chosen line goes first and the rest follow in order, CR LF between: lines A, B, C with B
  // chosen write B, A, C.
  for (size_t i = 0; i < lines.size(); ++i)
    if (i != chosen) text += "\r\n" + lines[i];
  Val data = ValOf(text);
  if (Status st = ValCheck(data)) return st;
  // The whole file is replaced.
  return FileWriteAllChecked(path, kFileReplace, data);
}

}  // namespace orv
