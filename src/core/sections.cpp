// Numbered-line files read and written by section.
#include "core/sections.h"

#include <string>

#include "core/appfolders.h"
#include "core/files.h"
#include "core/list.h"
#include "core/paths.h"
#include "core/replacer.h"
#include "core/scratch.h"
#include "core/slots.h"
#include "core/status.h"
#include "core/text.h"

namespace orv {

namespace {

constexpr uint16_t kQueue = kSlotGroupQueueLines;

// number_len 0 means the kind has no number field and every line counts as section 0.
struct Columns {
  uint16_t number_at, number_len, text_at;
  bool drop_last;
};

// For kind 1 the line " 7 abc" has the number field " 7" (section 7) and keeps "abc".
Columns ColumnsOf(int kind) {
  switch (kind) {
    case 1:
      return {0, 2, 3, false};
    case 2:
      return {1, 2, 3, true};
    case 3:
      return {0, 4, 5, false};
    case 4:
      return {0, 2, 2, false};
    case 6:
      return {0, 5, 0, false};
    default:
      return {0, 0, 0, false};
  }
}

// Removes the newest items of the queue until it holds `count` again.
void QueueCutBack(uint16_t count) {
  // Removing items of an engine group cannot fail.
  while (SlotCount(kQueue) > count) (void)SlotDelete(kQueue, SlotCount(kQueue) - 1);
}

// Records a failure of the file layer with the file's name as detail.
Status Failed(Status st, Val name) {
  // Records the failure in the streams area, then reports it with the name as detail.
  ErrRecord(ErrMode::kFirst, kAreaStreams, st, 0);
  return ErrReport(st, name, true);
}

// Opens a numbered-line file for reading: as named, else in the definition folders.
uint16_t OpenSectionFile(Val name) {
  uint16_t n = FileOpen(name, kOpenReadOnly | kOpenQuiet);
  // Only a bare name that failed to open is searched for; a name with a folder, or one that
  // opened, gives its result as is.
  if (n < kOpenFiles || PathHasFolder(name)) return n;
  ScratchScope scope;
  Val found = FindInFolders(SlotGet(kSlotGroupSettings, kSettingDefaultFolder), name);
  // When no folder holds the file, the status of the first open is returned.
  return found.empty() ? n : FileOpen(found, kOpenReadOnly | kOpenQuiet);
}

}  // namespace

int32_t SectionNumber(Val line, int kind) {
  Columns c = ColumnsOf(kind);
  if (!c.number_len || !line.ok()) return 0;
  char digits[8];
  Val field = ValSub(line, int16_t(c.number_at), c.number_len);
  // A blank counts as the digit 0, so the kind 3 field "  12" reads as "0012", which is 12. The
  // widest field has 5 columns, so 8 bytes hold it.
  for (uint16_t i = 0; i < field.len; ++i) digits[i] = field.ptr[i] == ' ' ? '0' : field.ptr[i];
  return int32_t(TextToLong(Val(digits, field.len)));
}

Val SectionText(Val line, int kind) {
  Columns c = ColumnsOf(kind);
  Val text = ValTail(line, c.text_at);
  // Kind 2 lines end in the closing double quote that SectionLinesQueue adds, and this drops it.
  if (c.drop_last && text.len) --text.len;
  return text;
}

Val SectionPrefix(int kind, int32_t section) {
  switch (kind) {
    case 0:
      return Val();
    case 1:
      // Section 7 gives " 7 " here and "\" 7" for kind 2.
      return ValFormat(16, "%2ld ", long(section));
    case 2:
      return ValFormat(16, "\"%2ld", long(section));
    case 3:
      return ValFormat(16, "%4ld ", long(section));
    case 4:
      return ValFormat(16, "%2ld", long(section));
    default:
      return ValFormat(16, "%ld", long(section));
  }
}

uint16_t SectionRead(Val name, int kind, int32_t section) {
  if (!name.ok() || name.empty()) return kNone;
  uint16_t n = OpenSectionFile(name);
  if (n >= kOpenFiles) return kNone;
  FileCloser closer(n);
  uint16_t before = SlotCount(kQueue);
  uint16_t added = 0;
  for (;;) {
    // Each line's scratch entries are released before the next line is read.
    ScratchScope scope;
    Val line;
    Status st = FileReadLineValue(n, &line);
    if (st == kNone) break;
    if (!st && SectionNumber(line, kind) == section) {
      st = SlotPush(kQueue, SectionText(line, kind));
      ++added;
    }
    if (st) {
      // Takes back the lines this call appended, so a failure leaves the queue as it was.
      QueueCutBack(before);
      // Failed records and details the status; this routine answers kNone.
      (void)Failed(st, name);
      return kNone;
    }
  }
  // A section with no lines is reported like a failure.
  return added ? added : kNone;
}

Val SectionRecord(Val name, int kind, int32_t section) {
  ScratchScope scope;
  uint16_t before = SlotCount(kQueue);
  uint16_t lines = SectionRead(name, kind, section);
  if (lines == kNone) return ValError(kNone);
  Val text;
  for (uint16_t i = 0; i < lines; ++i) {
    // ValJoin leaves out the ":" while text is still empty, so the lines "A" and "B" give "A:B";
    // ScratchReturn keeps only the running text above the mark.
    text = ValJoin(text, ":"_v, SlotGet(kQueue, uint16_t(before + i)));
    text = ScratchReturn(scope.mark(), text);
  }
  QueueCutBack(before);
  return scope.Return(text);
}

Status SectionLinesQueue(int kind, Val text, int32_t section) {
  if (Status st = ValCheck(text)) return st;
  ScratchScope scope;
  uint16_t before = SlotCount(kQueue);
  Val prefix = SectionPrefix(kind, section);
  Val close = kind == 2 ? "\""_v : Val();
  // Fields are numbered from 1; for kind 1, section 3 and text "a:b" the queued lines are " 3 a"
  // and " 3 b".
  uint16_t count = ListCount(text, ':');
  for (uint16_t i = 1; i <= count; ++i) {
    ScratchScope part;
    Val line = ValConcat(ValConcat(prefix, TextUnquote(ListField(text, ':', i))), close);
    if (Status st = SlotPush(kQueue, line)) {
      QueueCutBack(before);
      return st;
    }
  }
  return kOk;
}

Status SectionWrite(Val name, int kind, int32_t section) {
  FileReplacer out;
  // When Begin fails, no file is opened and the failure is reported at the end.
  Status st = out.Begin(name);
  bool placed = false;
  // Writes the queued lines, taking them off the queue.
  auto place = [&] {
    placed = true;
    // Stops at the first failure; the lines left on the queue are removed by the SlotClear at the
    // end.
    while (SlotCount(kQueue) && !st) {
      st = out.Write(SlotLast(kQueue));
      if (!st) st = out.Write("\r\n"_v);
      // Removing items of an engine group cannot fail.
      (void)SlotPop(kQueue);
    }
  };
  uint16_t n = st ? kNone : FileOpen(name, kOpenReadOnly | kOpenQuiet);
  if (n < kOpenFiles) {
    FileCloser closer(n);
    bool dropped = false;
    while (!st) {
      ScratchScope scope;
      Val line;
      Status r = FileReadLineValue(n, &line);
      if (r == kNone) break;
      if (r) {
        st = r;
        break;
      }
      int32_t number = SectionNumber(line, kind);
      // The section's old lines are skipped; dropped makes the new lines go in before the first
      // line that follows them.
      if (number == section) {
        dropped = true;
        continue;
      }
      // For section 5 in a file with sections 4 and 6, the first line of section 6 places the new
      // lines before it; placed makes this happen once.
      if (!placed && (dropped || number > section)) place();
      if (!st) st = out.Write(line);
      if (!st) st = out.Write("\r\n"_v);
    }
  } else if (!st && n != kFileNotFound) {
    // A file that does not exist is written fresh from the queued lines alone.
    st = n;  // the file exists but cannot be read: never replace it
  }
  // When no later section was met, or there was no file, the new lines go at the end.
  if (!st && !placed) place();
  if (!st) st = out.Commit();
  // Removing items of an engine group cannot fail.
  (void)SlotClear(kQueue);
  // A failure is recorded in the streams area and reported with the file name as detail.
  return st ? Failed(st, name) : kOk;
}

}  // namespace orv
