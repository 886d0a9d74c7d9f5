// A report's inner loop: every record of a data file is read in physical order and five
// expressions over its fields and a few totals are evaluated, once from the expression texts
// (the evaluator as it was before prepared forms) and once through forms prepared before the
// loop. Prints both times, the time per record and the ratio; the totals must agree.
//
// Usage: report_bench [RECORDS [FOLDER]]   (default 100000 records in a new folder in /tmp)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "core/scratch.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/exprbind.h"
#include "expr/eval.h"
#include "expr/execute.h"
#include "expr/form.h"
#include "expr/state.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace orv;

void Die(const char* what) {
  std::fprintf(stderr, "report_bench: %s\n", what);
  std::exit(1);
}

// What a report line computes from an invoice line: amount, net of the discount, running
// totals, a count of large lines and the printed description.
const char* const kExpressions[] = {
    "AMOUNT#=PRICE{1}*QTY{1}", "NET#=AMOUNT#-AMOUNT#%DISC{1}", "TOTAL#=TOTAL#+NET#",
    "BIG=BIG+(NET#>1000)",     "LINE$=CODE{1}+' '+NAME{1}",
};

std::string Record(uint32_t n) {
  char b[80];
  std::snprintf(b, sizeof b, "%010u%-30s%10u%6u%5u", n, ("Article " + std::to_string(n)).c_str(),
                1000 + n % 50000, 1 + n % 40, n % 25);
  return b;
}

// Scans the file and evaluates every expression through `eval` for each record.
template <typename Eval>
double Loop(Eval eval) {
  auto t0 = Clock::now();
  int32_t rec = 0;
  int flags = 0;
  for (;;) {
    int32_t found = 0;
    Status st = DataFileScanNext(1, rec, flags, &found);
    if (st == 2) break;
    if (st) Die("scan");
    for (size_t i = 0; i < std::size(kExpressions); ++i) {
      ScratchScope scope;
      if (eval(i) > 1) Die("evaluation");
    }
    rec = found;
    flags = 0x10;
  }
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

std::string Totals() {
  ScratchScope scope;
  return EvalText("TOTAL#+0"_v).str() + " / " + EvalText("BIG"_v).str();
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t n = argc > 1 ? uint32_t(std::strtoul(argv[1], nullptr, 10)) : 100000;
  std::filesystem::path dir = argc > 2 ? std::filesystem::path(argv[2])
                                       : std::filesystem::temp_directory_path() /
                                             ("orvale-report-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);

  RuntimeSizes(512, 0, 0xFFFF);
  if (RuntimeInit() || ExprInit()) Die("runtime");
  FILE* dict = std::fopen("BEDICC.DAT", "wb");
  std::fputs(
      "01**00lines\r\n01       010 ACODE\r\n01       030 ANAME\r\n01       010 2PRICE\r\n"
      "01       006 NQTY\r\n01       005 NDISC\r\n",
      dict);
  std::fclose(dict);
  if (DictLoad(""_v, "BE"_v, ""_v)) Die("dictionary");
  DataBindExpression();
  if (DataFileOpen(1, kModeExclusive)) Die("open");
  for (uint32_t i = 0; i < n; ++i) {
    ScratchScope scope;
    if (DataFileSetRecord(1, ValOf(Record(i))) || DataFileInsert(1)) Die("insert");
  }
  if (DataFileClose(1) || DataFileOpen(1, kModeReadOnly)) Die("reopen");

  g_expr.eval_path = EvalPath::kText;
  if (Execute("TOTAL#=0;BIG=0"_v)) Die("totals");
  double text = Loop([](size_t i) { return Evaluate(ValFromCStr(kExpressions[i])); });
  std::string text_totals = Totals();

  g_expr.eval_path = EvalPath::kForms;
  if (Execute("TOTAL#=0;BIG=0"_v)) Die("totals");
  std::vector<ExprForm> forms(std::size(kExpressions));
  for (size_t i = 0; i < forms.size(); ++i) ExprFormInit(ValFromCStr(kExpressions[i]), &forms[i]);
  double prepared = Loop([&forms](size_t i) { return ExprFormEvaluate(&forms[i]); });
  std::string form_totals = Totals();

  if (text_totals != form_totals) {
    std::fprintf(stderr, "totals differ: %s, %s\n", text_totals.c_str(), form_totals.c_str());
    return 1;
  }
  std::printf("%u records x %zu expressions, totals %s in both\n", n, std::size(kExpressions),
              text_totals.c_str());
  std::printf("from the texts    %7.3f s  %7.1f ns/record\n", text, text * 1e9 / n);
  std::printf("prepared forms    %7.3f s  %7.1f ns/record\n", prepared, prepared * 1e9 / n);
  std::printf("ratio forms/texts %7.2f\n", prepared / text);
  if (DataFileClose(1)) Die("close");
  std::filesystem::current_path("/");
  if (argc <= 2) std::filesystem::remove_all(dir);
  return 0;
}
