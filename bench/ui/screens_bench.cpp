// Screens: opening a 40-field screen from its layout and parameter files, and field stores
// with change actions. Beside each store figure, the floor under it: the same expressions
// evaluated directly by the expression language, and the same stores without change actions.
// Prints one line per measurement.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/runtime.h"
#include "core/scratch.h"
#include "expr/execute.h"
#include "expr/state.h"
#include "shell/params.h"
#include "ui/fieldentry.h"
#include "ui/screen.h"
#include "ui/state.h"

namespace {

using Clock = std::chrono::steady_clock;
// Twenty fields a column: fields 1 to 20 sit in column 12 on rows 2 to 21, fields 21 to 40 in
// column 50 on the same rows.
constexpr int kFields = 40;

// Each call of `body` gets its own scratch scope, so whatever one iteration leaves on the scratch
// stack is released before the next; prints the time per call in microseconds and the total in
// milliseconds.
template <class Body>
void Measure(const char* what, int n, Body body) {
  auto t0 = Clock::now();
  for (int i = 0; i < n; ++i) {
    orv::ScratchScope scope;
    body(i);
  }
  double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
  printf("%-58s %6d x %9.2f us = %8.1f ms\n", what, n, us / n, us / 1000);
}

// BENCH.PAN and BENCH.PPN: 40 labelled numeric fields in two columns; field 1 has a PERFORM$
// and updates 2, which updates 3, and so on to 5 (each with an ASSIGN$).
void WriteFiles() {
  std::ofstream pan("BENCH.PAN", std::ios::binary);
  std::string fd, assign, perform, updates;
  for (int n = 1; n <= kFields; ++n) {
    // For n = 21: row 2 + 20 % 20 = 2 and column 50, with its label ten columns left, at 40.
    int row = 2 + (n - 1) % 20, col = n <= 20 ? 12 : 50;
    char line[64];
    std::snprintf(line, sizeof line, "\"010%02d%02dField %02d:\"\r\n", row, col - 10, n);
    pan << line;
    std::snprintf(line, sizeof line, "\"011%02d%02d0000082\"\r\n", row, col);
    pan << line;
    fd += (n > 1 ? "," : "") + std::string("_F") + std::to_string(n) + "#";
    if (n > 1) assign += ",";
    // Every field keeps a slot in the comma list, empty except fields 2 to 5; field 3 gets
    // "_F2#*2+1".
    if (n >= 2 && n <= 5) assign += "_F" + std::to_string(n - 1) + "#*2+1";
    // Only field 1 has an action; the commas leave an empty slot for each of fields 2 to 40.
    perform += n == 1 ? "CHANGES#=CHANGES#+1" : ",";
    if (n > 1) updates += ",";
    // Field n names field n+1 for n from 1 to 4, which makes the chain 1, 2, 3, 4, 5.
    if (n <= 4) updates += "_F" + std::to_string(n + 1) + "#";
  }
  std::ofstream ppn("BENCH.PPN", std::ios::binary);
  ppn << "01 FD$=\"" << fd << "\"\r\n01 ASSIGN$=\"" << assign << "\"\r\n01 PERFORM$=\"" << perform
      << "\"\r\n01 UPDFIELDS$=\"" << updates << "\"\r\n01 ALARM$=\"_F1#>=0\"\r\n";
}

}  // namespace

int main() {
  using namespace orv;
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("orvale-screens-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  WriteFiles();
  RuntimeSizes(512, 0, kDefaultBlockCapacity);
  if (RuntimeInit() || ExprInit()) return 2;
  g_ui.hooks.param_record_open = [](Val file, int32_t record) {
    return ParamRecordOpen(file, 1, record);
  };
  g_ui.hooks.param_record_close = ParamRecordClose;
  g_expr.hooks.name = ScreenNameHook;
  ScreenOpenArgs args;
  args.name = "BENCH"_v;

  Measure("open and close the 40-field screen (files read each time)", 2000, [&](int) {
    if (ScreenOpen(args) || ScreenClose(-1)) std::exit(3);
  });
  // This instance stays open for the rest of the run, so the later opens and stores act on a
  // loaded screen.
  if (ScreenOpen(args)) return 3;
  Measure("open another instance of the loaded screen, and close it", 2000, [&](int) {
    if (ScreenOpen(args) || ScreenClose(-1)) std::exit(3);
  });

  constexpr int kStores = 10000;
  char text[16];
  // i % 1000 keeps the stored text between "0" and "999".
  Measure("field store with PERFORM$ and a 4-field UPDFIELDS$ chain", kStores, [&](int i) {
    std::snprintf(text, sizeof text, "%d", i % 1000);
    if (FieldStore(kStoreEdit, 1, ValFromCStr(text))) std::exit(4);
  });
  // The same work without the screen: the PERFORM$ text once, then the four ASSIGN$ texts, n = 2
  // giving "_F1#*2+1".
  Measure("floor: the same 5 expressions evaluated directly", kStores, [&](int) {
    (void)Execute("CHANGES#=CHANGES#+1"_v);
    for (int n = 2; n <= 5; ++n) {
      std::snprintf(text, sizeof text, "_F%d#*2+1", n - 1);
      if (!EvalText(ValFromCStr(text)).ok()) std::exit(4);
    }
  });
  // Field 6 has no PERFORM$, ASSIGN$ or UPDFIELDS$ entry, as only fields 1 to 5 were given them.
  Measure("field store without change actions", kStores, [&](int i) {
    std::snprintf(text, sizeof text, "%d", i % 1000);
    if (FieldStore(kStoreRecord, 6, ValFromCStr(text))) std::exit(4);
  });
  ScratchScope scope;
  std::printf("change actions run: %s, field 5 holds %s\n", EvalText("CHANGES#"_v).str().c_str(),
              FieldValue(5).str().c_str());
  ScreenReset();
  // The process leaves the folder before removing it.
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  return 0;
}
