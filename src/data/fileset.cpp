// Open-files lists and their stack.
#include "data/fileset.h"

#include "core/list.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/state.h"

namespace orv {

namespace {

bool AllDigits(Val v) {
  // An empty value does not count as all digits.
  return !v.empty() && TextAllIn(v, "0123456789"_v) == 1;
}

// Opens and closes the files as the mode string says, from the highest number down.
Status Apply(const std::string& modes) {
  // The loop runs from the highest file down to 1 and stops at i == 0. Entries beyond
  // DictFileCount are ignored, mode 0 closes a file, and only a serious status stops the run.
  for (size_t i = std::min<size_t>(modes.size(), DictFileCount()); i >= 1; --i) {
    uint8_t m = uint8_t(modes[i - 1]);
    Status st = m ? DataFileOpen(uint16_t(i), m) : DataFileClose(uint16_t(i));
    if (st >= kSerious) return st;
  }
  return kOk;
}

}  // namespace

Status FileSetModes(Val list, std::string* modes) {
  // One byte per file, where 0 means closed.
  modes->assign(DictFileCount(), '\0');
  ScratchScope scope;
  uint16_t last = 0;
  bool last_has_mode = false;
  for (uint16_t i = 1, count = ListCount(list, ','); i <= count; ++i) {
    Val item = TextTrim(ListField(list, ',', i), kTrimBoth);
    if (item.empty()) continue;
    Val name = TextTrim(ListField(item, ';', 1), kTrimBoth);
    Val mode = TextTrim(ListField(item, ';', 2), kTrimBoth);
    uint16_t n = 0;
    if (AllDigits(name)) {
      int v = TextToInt(name);
      // A number outside 1..DictFileCount becomes 0 and is reported below as an open error.
      n = v >= 1 && v <= DictFileCount() ? uint16_t(v) : 0;
    } else {
      n = DictFileByName(name);
    }
    bool has_mode = !mode.empty();
    // A file given without a mode opens with mode 1.
    int m = has_mode ? TextToInt(mode) : 1;
    // A mode must be all digits and at most 255.
    if (!n || (has_mode && (!AllDigits(mode) || m > 255)))
      return ErrReport(kFileOpenError, item, false);
    (*modes)[n - 1u] = char(m);
    last = n;
    last_has_mode = has_mode;
  }
  if (!last) return ErrReport(kDataError, ValConcat("no files in the list "_v, list), false);
  // The last file listed becomes current. Without an explicit mode its byte becomes kModeCurrent
  // alone, not 1 with the flag. Example: "A;3,B" leaves A at 3 and B at kModeCurrent.
  uint8_t m = last_has_mode ? uint8_t((*modes)[last - 1u]) : 0;
  (*modes)[last - 1u] = char(m | kModeCurrent);
  return kOk;
}

Status FileSetApply(Val list) {
  std::vector<std::string>& stack = g_data.filesets;
  // A restore pops the top list. When none is left below it, every file is closed.
  if (ValEq(TextTrim(list, kTrimBoth), kFileSetRestore)) {
    if (stack.empty()) return ErrReport(kInternal, list, false);
    stack.pop_back();
    if (stack.empty()) return Apply(std::string(DictFileCount(), '\0'));
    return Apply(stack.back());
  }
  std::string modes;
  if (Status st = FileSetModes(list, &modes)) return st;
  // The list is pushed before it is applied, so it stays on the stack even when applying it fails.
  stack.push_back(modes);
  return Apply(modes);
}

uint16_t FileSetDepth() {
  return uint16_t(g_data.filesets.size());
}

Status FileSetTrim(uint16_t depth) {
  Status first = kOk;
  while (g_data.filesets.size() > depth) {
    Status st = FileSetApply(kFileSetRestore);
    // Every level down to depth is restored even after a failure, and only the first serious
    // status is kept.
    if (st >= kSerious && !first) first = st;
  }
  return first;
}

}  // namespace orv
