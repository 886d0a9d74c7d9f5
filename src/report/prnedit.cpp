/*
 * Edits one printer's record of the configuration file in two dialog windows and writes the whole
 * file back. PrinterFieldsOf copies the record's bytes and the header's labels out of the file,
 * EditRows shows rows of fields whose entries point at those bytes, and PrinterFieldsStore puts
 * them back at the same offset. The dialog procedure and EditRows share an EditState through the
 * window's user data.
 */
#include "report/prnedit.h"

#include <algorithm>

#include "core/status.h"
#include "core/tempfiles.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/focus.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "report/prnconfig.h"

namespace orv {
namespace {

using namespace platform;

constexpr size_t kFieldSize = 8;

size_t RecordAt(uint16_t n) {
  return size_t(kPrinterHeaderSize + (n - 1) * kPrinterRecordSize);
}

// A three-digit field's value as a byte: its digits, at most 255.
uint8_t ByteOf(const std::string& text) {
  // Digits are read up to the first other character and clamped at each step: "12x" gives 12,
  // "999" gives 255, and an empty field gives 0.
  unsigned v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    v = std::min(255u, v * 10 + unsigned(c - '0'));
  }
  return uint8_t(v);
}

struct EditState {
  bool confirmed = false;
  std::vector<std::pair<uint32_t, uint8_t*>> fields;  // control id, where its value goes
};

intptr_t EditProc(WindowSystem& ws, Hwnd h, uint32_t msg, uintptr_t wp, intptr_t lp) {
  // This is the EditState pointer that EditRows handed to CreateDialogWindow; messages that arrive
  // without it go to the default procedure.
  auto* st = reinterpret_cast<EditState*>(GetUserData(ws, h));
  if (msg != WM_COMMAND || !st) return DefWindowProc(ws, h, msg, wp, lp);
  uint32_t id = LoWord(wp);
  if (id == uint32_t(IDOK)) {
    // OK copies every field's text into its byte before the window goes, so the bytes change only
    // on confirmation; Cancel leaves them as they were.
    for (auto& [control, value] : st->fields)
      *value = ByteOf(GetWindowText(ws, GetDlgItem(ws, h, control)));
    st->confirmed = true;
    DestroyWindow(ws, h);
  } else if (id == uint32_t(IDCANCEL)) {
    DestroyWindow(ws, h);
  }
  return 0;
}

// One window of labelled rows of three-digit fields; 122 unless confirmed.
struct Row {
  std::string label;
  std::vector<std::pair<uint32_t, uint8_t*>> fields;
};

Status EditRows(WindowSystem& ws, const std::string& title, const std::vector<Row>& rows) {
  if (!FindClass(ws, "#PrinterConfig"))
    // A class registered already keeps its first registration.
    (void)RegisterClass(ws, "#PrinterConfig", EditProc, kClassDialog);
  EditState st;
  const Metrics& m = ws.metrics;
  const int cols = 56, height = int(rows.size()) + 3;
  Hwnd h = CreateDialogWindow(ws, "#PrinterConfig", title, cols, height, {},
                              reinterpret_cast<intptr_t>(&st));
  if (!h) return kDataError;
  auto cell = [&](int c, int r, int w) {
    return Rect{c * m.cell_w, r * m.cell_h, w * m.cell_w, m.cell_h};
  };
  Hwnd first;
  for (size_t r = 0; r < rows.size(); ++r) {
    CreateControl(ws, h, "STATIC", rows[r].label, 0, cell(1, int(r) + 1, 16), 0);
    for (size_t i = 0; i < rows[r].fields.size(); ++i) {
      auto [id, value] = rows[r].fields[i];
      Hwnd e = CreateControl(ws, h, "EDIT", std::to_string(*value), WS_TABSTOP,
                             cell(18 + 4 * int(i), int(r) + 1, 3), id);
      if (!first) first = e;
      st.fields.push_back(rows[r].fields[i]);
    }
  }
  CreateControl(ws, h, "BUTTON", ButtonCaption(ws, IDOK), WS_TABSTOP | BS_DEFPUSHBUTTON,
                cell(cols - 24, height - 1, 10), IDOK);
  CreateControl(ws, h, "BUTTON", ButtonCaption(ws, IDCANCEL), WS_TABSTOP,
                cell(cols - 12, height - 1, 10), IDCANCEL);
  SetFocus(ws, first);
  if (Status r = RunDialog(ws, h)) return r;
  return st.confirmed ? Status(0) : Status(kCancelled);
}

}  // namespace

Status PrinterFieldsOf(const std::string& file, uint16_t n, PrinterFields* out) {
  // For printer 6 the file must hold 160 + 5 * 96 + 96 = 736 bytes; an n of 0 is refused before
  // RecordAt is used.
  if (n < 1 || RecordAt(n) + kPrinterRecordSize > file.size()) return 168;
  const char* rec = file.data() + RecordAt(n);
  for (int c = 0; c < kPrinterCodes; ++c)
    for (size_t b = 0; b < kFieldSize; ++b) out->codes[c][b] = uint8_t(rec[c * kFieldSize + b]);
  out->width = uint8_t(rec[10 * kFieldSize]);
  out->length = uint8_t(rec[11 * kFieldSize]);
  std::string header = file.substr(0, kPrinterHeaderSize);
  // Labels are the header up to its first carriage return, split at commas, with zero bytes
  // dropped.
  header = header.substr(0, header.find('\r'));
  out->labels.assign(1, std::string());
  for (char c : header) {
    if (c == ',')
      out->labels.emplace_back();
    else if (c)
      out->labels.back() += c;
  }
  // Padded or cut to twelve, so labels[10] and labels[11] can always be read.
  out->labels.resize(12);
  return 0;
}

void PrinterFieldsStore(const PrinterFields& f, uint16_t n, std::string* file) {
  char* rec = file->data() + RecordAt(n);
  for (int c = 0; c < kPrinterCodes; ++c)
    for (size_t b = 0; b < kFieldSize; ++b) rec[c * kFieldSize + b] = char(f.codes[c][b]);
  // Only the first byte of fields 10 and 11 is written; their other bytes keep their values.
  rec[10 * kFieldSize] = char(f.width);
  rec[11 * kFieldSize] = char(f.length);
}

Status PrinterConfigEdit(WindowSystem& ws, Fs* fs, const std::string& path, uint16_t n) {
  std::string file;
  // The whole file, up to 1 MiB, is edited in memory and written back in one piece.
  if (Status st = FsReadWhole(fs, path, 1u << 20, &file)) return st;
  PrinterFields f;
  if (Status st = PrinterFieldsOf(file, n, &f)) return st;
  const std::string title = "   Lpt" + std::to_string(n) + " Config";
  // Width and length come first; a cancel here returns before the code window is shown, and
  // nothing is written.
  Status st = EditRows(
      ws, title,
      {{f.labels[10], {{kPrnEditWidth, &f.width}}}, {f.labels[11], {{kPrnEditLength, &f.length}}}});
  if (st) return st;
  std::vector<Row> rows(kPrinterCodes);
  for (int c = 0; c < kPrinterCodes; ++c) {
    rows[c].label = f.labels[c];
    for (size_t b = 0; b < kFieldSize; ++b)
      rows[c].fields.push_back({kPrnEditCodes + uint32_t(c * kFieldSize + b), &f.codes[c][b]});
  }
  if ((st = EditRows(ws, title, rows))) return st;
  PrinterFieldsStore(f, n, &file);
  return ReplaceHostFile(fs, path, file);
}

}  // namespace orv
