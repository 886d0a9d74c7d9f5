// The report engine timed on a stock listing: reports_bench RECORDS GROUPS DIR TEMPLATE makes
// a data file of RECORDS records in GROUPS groups in DIR, with its text dump (dump.txt, one
// code|group|name|qty|cents line a record in key order, for bench/reports/listing.awk) and
// prints the listing of TEMPLATE (tests/report/listing.pdc: a new page, headings and totals
// per group, page overflow) to list.txt and to list.pdf. Prints "txt SECONDS" and "pdf SECONDS"
// (the report alone).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/runtime.h"
#include "core/scratch.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/exprbind.h"
#include "expr/state.h"
#include "report/devvars.h"
#include "report/report.h"

using namespace orv;

namespace {

[[noreturn]] void Die(const char* what, unsigned st = 0) {
  std::fprintf(stderr, "reports_bench: %s %u\n", what, st);
  std::exit(1);
}

double Time(ReportEnv* env, const std::string& device) {
  if (DataFileMove(1, kMoveFirst)) Die("first record");
  ReportJob job;
  job.template_name = "list.pdc";
  job.device = device;
  auto t0 = std::chrono::steady_clock::now();
  if (Status st = ReportPrint(env, job)) Die(device.c_str(), st);
  std::chrono::duration<double> s = std::chrono::steady_clock::now() - t0;
  return s.count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: reports_bench RECORDS GROUPS DIR TEMPLATE\n");
    return 2;
  }
  long records = std::atol(argv[1]), groups = std::atol(argv[2]);
  if (records < 1 || groups < 1 || groups > 9999) Die("bad counts");
  std::filesystem::create_directories(argv[3]);
  std::filesystem::copy_file(argv[4], std::filesystem::path(argv[3]) / "list.pdc",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::current_path(argv[3]);
  std::ofstream("BEDICC.DAT") << "01**00stock\r\n01       006 ACODE\r\n01       004 AGRP\r\n"
                                 "01       020 ANAME\r\n01       008 NQTY\r\n"
                                 "01       010 2PRICE\r\n31<00070040001006\r\n";

  RuntimeSizes(512, 0, 0xFFFF);
  if (RuntimeInit()) Die("runtime");
  if (ExprInit()) Die("expressions");
  DataBindExpression();
  if (DictLoad(""_v, "BE"_v, ""_v)) Die("dictionary");
  for (const char* f : {"stock.FD", "stock.DIR"}) std::filesystem::remove(f);
  if (DataFileOpen(1, kModeCurrent | kModeExclusive)) Die("open");

  std::ofstream dump("dump.txt", std::ios::binary);
  long per_group = (records + groups - 1) / groups;
  for (long i = 0; i < records; ++i) {
    char code[24], group[24], name[48], rec[64];
    std::snprintf(code, sizeof code, "C%05ld", i % 100000);
    std::snprintf(group, sizeof group, "G%03ld", i / per_group);
    std::snprintf(name, sizeof name, "Item %ld of the stock", i);
    long qty = (i * 13) % 100, cents = (i * 7919) % 10000;
    std::snprintf(rec, sizeof rec, "%-6.6s%-4.4s%-20.20s%8ld%7ld.%02ld", code, group, name, qty,
                  cents / 100, cents % 100);
    ScratchScope scope;
    if (DataFileSetRecord(1, ValOf(rec)) || DataFileInsert(1)) Die("insert");
    dump << code << '|' << group << '|' << std::string(name).substr(0, 20) << '|' << qty << '|'
         << cents << '\n';
  }
  dump.close();

  DeviceEnv devices;
  DeviceUseSysVars(&devices);
  ReportEnv env;
  env.devices = &devices;
  std::printf("txt %.3f\n", Time(&env, "list.txt /LP:66"));
  std::printf("pdf %.3f\n", Time(&env, "list.pdf /LP:66"));
  if (DataFileClose(1)) Die("close");
  DataUnbindExpression();
  ExprShutdown();
  return 0;
}
