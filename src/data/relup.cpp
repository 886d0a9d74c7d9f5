// Relation-update definitions: loading, unloading and the update list of a save.
#include "data/relup.h"

#include <string>
#include <vector>

#include "core/appfolders.h"
#include "core/files.h"
#include "core/list.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/state.h"

namespace orv {

namespace {

// The span of file n's definitions in g_data.relup; a negative base means none are loaded, which
// RelationsLoad, RelationsHighest and RelationUpdates all test before using count.
DataState::RelupSpan& Loaded(uint16_t n) {
  return g_data.relup_of[n];
}

// The file number and option number of a definition line (blanks count as zeros); false
// when the first four columns are anything else.
bool LineHead(Val line, int* file, int* option) {
  if (line.len < 4) return false;
  int v[2] = {0, 0};
  for (uint16_t i = 0; i < 4; ++i) {
    uint8_t c = line.at(i);
    if (c == ' ') c = '0';
    if (c < '0' || c > '9') return false;
    // Columns 0-1 build the file number and columns 2-3 the option number: " 312" gives file 3,
    // option 12.
    v[i / 2] = v[i / 2] * 10 + (c - '0');
  }
  *file = v[0];
  *option = v[1];
  return true;
}

// Reads the definitions of file n from `path` into texts[option].
Status ReadDefinitions(Val path, uint16_t n, std::vector<std::string>* texts) {
  uint16_t fd = FileOpen(path, kOpenReadOnly | kOpenQuiet);
  if (fd >= kSerious) return ErrReport(fd, path, false);
  FileCloser closer(fd);
  std::vector<char> buf(kMaxValLen);
  for (int number = 1;; ++number) {
    size_t len = 0;
    Status st = FileReadLine(fd, buf.data(), buf.size(), &len);
    // kNone marks the end of the file, the only way the loop ends without an error.
    if (st == kNone) return kOk;
    ScratchScope scope;
    Val line = ValMake(buf.data(), len);
    if (st)
      return ErrReport(
          st, ValFormat(uint16_t(path.len + 32), "%.*s line %d", int(path.len), path.ptr, number),
          false);
    // Blank lines are skipped before the head is checked, so they never count as syntax errors.
    if (TextTrim(line, kTrimBoth).empty()) continue;
    int file = 0, option = 0;
    if (!LineHead(line, &file, &option)) {
      Val where =
          ValFormat(uint16_t(path.len + 32), "%.*s line %d: ", int(path.len), path.ptr, number);
      return ErrReport(kSyntaxError, ValConcat(where, line), false);
    }
    Val expr = TextTrim(ValTail(line, 4), kTrimBoth);
    // Lines of other files, or with nothing after the head, are skipped.
    if (file != n || expr.empty()) continue;
    if (texts->size() <= size_t(option)) texts->resize(size_t(option) + 1);
    std::string& t = (*texts)[size_t(option)];
    // Several lines for one option are joined with ';' in file order; options never seen stay
    // empty strings.
    if (!t.empty()) t += ';';
    t.append(expr.sv());
  }
}

// Whether the text is a plain list of option numbers (digits, commas and blanks).
bool PlainList(Val text) {
  return TextAllIn(text, "0123456789, "_v) == 1;
}

}  // namespace

Status RelationsLoad(uint16_t file, Val option) {
  uint16_t n = DataFileNumber(file);
  if (!n) return DictCheckField(file, -1);
  // A file already loaded is left as it is, so repeated loads never stack its definitions twice.
  if (ValEq(TextTrim(option, kTrimBoth), kRelationsNone) || Loaded(n).base >= 0) return kOk;
  ScratchScope scope;
  // With SQL updates, or data files kept in a database, the SQL definitions come first when
  // they exist, else the plain ones.
  bool sql = DataSysBits(sysvar::kAuxStat, 2048) || g_data.database;
  Val path;
  // With SQL only the fourth name is tried, then the third; otherwise only the third. The unsigned
  // counter stops after 3.
  for (uint16_t which = sql ? 4 : 3; which >= 3 && path.empty(); --which) {
    Val name = ValConcat(ValOf(g_data.dict.prefix), ListField(kDictFileNames, ',', which));
    path = FindInFolders(ValOf(g_data.dict.folders), name);
    if (Status st = ValCheck(path)) return st;
  }
  // A missing definitions file is not an error; the file simply stays unloaded.
  if (path.empty()) return kOk;
  std::vector<std::string> texts;
  if (Status st = ReadDefinitions(path, n, &texts)) return st;
  if (texts.empty()) return kOk;
  // Spans are appended to the shared vector, so callers take RelationsDepth before loading and
  // hand it to RelationsUnload afterwards.
  Loaded(n).base = int16_t(g_data.relup.size());
  Loaded(n).count = uint16_t(texts.size());
  for (std::string& t : texts) g_data.relup.push_back(std::move(t));
  return kOk;
}

uint16_t RelationsDepth() {
  return uint16_t(g_data.relup.size());
}

void RelationsUnload(uint16_t, uint16_t base) {
  if (base >= g_data.relup.size()) return;
  // Every span at or above base is cleared, whichever file loaded it, so nested loads are dropped
  // together.
  g_data.relup.resize(base);
  for (DataState::RelupSpan& s : g_data.relup_of)
    if (s.base >= int(base)) s = DataState::RelupSpan();
}

int RelationsHighest(uint16_t file) {
  uint16_t n = DataFileNumber(file);
  return n && Loaded(n).base >= 0 ? int(Loaded(n).count) - 1 : -1;
}

Val RelationOptionDefault(uint16_t file) {
  uint16_t n = DataFileNumber(file);
  int highest = RelationsHighest(n);
  if (highest < 0) return Val();
  // Two options at most (0 and 1) always take option 1; more take 2 when N_LINE of the file is
  // above 0, else 1.
  if (highest <= 1) return "1"_v;
  if (DictFieldByName(n, "N_LINE"_v) < 0) return Val();
  return ValFormat(32, "1+(N_LINE{%u}>0)", unsigned(n));
}

Val RelationUpdates(uint16_t file, Val option) {
  uint16_t n = DataFileNumber(file);
  if (!n || Loaded(n).base < 0) return Val();
  Val opt = TextTrim(option, kTrimBoth);
  if (ValEq(opt, kRelationsNone)) return Val();
  ScratchScope scope;
  if (opt.empty()) opt = RelationOptionDefault(n);
  Val list = opt;
  // A plain list is used as written; anything else is evaluated with n as the current file, and a
  // value that is not ok gives an empty list.
  if (!PlainList(opt)) {
    bool numeric = false;
    CurrentFileScope current(n);
    if (Status st = g_data.hooks.evaluate(opt, &list, &numeric)) return scope.Return(ValError(st));
    if (!list.ok()) list = Val();
  }
  const DataState::RelupSpan& span = Loaded(n);
  std::vector<bool> taken(span.count, false);
  std::string out;
  // "0," makes option 0 always come first. Each number is taken once, and out-of-range ones are
  // skipped: "2,0,2" over three options gives texts 0 and 2.
  Val all = ValConcat("0,"_v, list);
  for (uint16_t i = 1, count = ListCount(all, ','); i <= count; ++i) {
    Val item = TextTrim(ListField(all, ',', i), kTrimBoth);
    if (item.empty()) continue;
    int k = TextToInt(item);
    if (k < 0 || k >= span.count || taken[size_t(k)]) continue;
    taken[size_t(k)] = true;
    const std::string& text = g_data.relup[size_t(span.base + k)];
    if (text.empty()) continue;
    if (!out.empty()) out += ';';
    out += text;
  }
  return scope.Return(ValOf(out));
}

Status RelationUpdatesRun(uint16_t file, Val list, int sign) {
  // Nothing runs unless _UPSTAT has bit 1.
  if (list.empty() || !DataSysBits(sysvar::kUpStat, 1)) return kOk;
  uint16_t n = DataFileNumber(file);
  DataFileSnapshot keep;
  // The snapshot lets the file's record and position be put back whatever the updates read.
  if (Status st = DataFileSaveState(n, &keep)) return st;
  int16_t upstat = DataSys(sysvar::kUpStat);
  bool sql = DataSysBits(sysvar::kAuxStat, 2048);
  // A 16-bit value is always taken.
  (void)DataSysSet(sysvar::kUpStat, sql ? (upstat | 32) : (upstat & ~32));
  // A 16-bit value is always taken.
  (void)DataSysSet(sysvar::kSgn, sign);
  Status st;
  {
    CurrentFileScope current(n);
    st = DataExecute(list);
  }
  // A 16-bit value is always taken.
  (void)DataSysSet(sysvar::kSgn, 0);
  // A 16-bit value is always taken.
  (void)DataSysSet(sysvar::kUpStat, DataSys(sysvar::kUpStat) & ~32);
  Status restored = DataFileRestoreState(n, keep);
  // A failing update's status wins over a failing restore.
  return st ? st : restored;
}

}  // namespace orv
