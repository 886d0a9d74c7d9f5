// The save pipeline, random finds and a full scan in key order on the three places records
// can live: the engine's files, a PostgreSQL table over the Unix socket (a throwaway cluster,
// every save its own transaction), and SQLite (C API, WAL, every insert its own
// transaction), on the same 200-byte records. Each save is kept when its process is killed
// on all three: the files write at once, PostgreSQL commits without waiting for the disk
// (the cluster runs with synchronous_commit off: a power loss may lose the last commits but
// no commit is torn), SQLite in WAL with synchronous NORMAL. With "disk" the cluster keeps
// the packaged defaults instead, and every commit waits for the disk (the disk's sync rate
// then bounds the saves). The round trips to the server per operation are counted too, and the
// processor time of the finds in this process and in the server's backend, with the load
// average: on a shared machine the elapsed time of the finds swings with the other work on it,
// the processor time a find costs does not. The run keeps to one processor (see main).
// Last, the file is opened and closed again and again (on the database each open checks the
// table against the dictionary and takes its advisory lock; SQLite opens the database and
// reads the table's columns).
//
// Usage: pg_bench [RECORDS [disk]]   (default 100000)
#include <sched.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench_records.h"
#include "core/runtime.h"
#include "core/scratch.h"
#include "core/status.h"
#include "data/commands.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/pgsession.h"
#include "data/relup.h"
#include "data/save.h"
#include "data/state.h"
#include "support/pg_cluster.h"

namespace {

using namespace orv;
using bench::KeyText;
using bench::Payload;
using bench::Seconds;

std::string S(orv::Val v) {
  return v.ok() ? v.str() : std::string();
}

void Die(const std::string& what) {
  std::fprintf(stderr, "pg_bench: %s\n", what.c_str());
  std::exit(1);
}

// How many times the file is opened and closed.
constexpr int kOpens = 500;

struct Times {
  double save = 0, find = 0, scan = 0, open = 0;
  // The database's round trips in each phase.
  uint64_t save_trips = 0, find_trips = 0, scan_trips = 0;
  // Processor seconds the finds took in this process and in the server's backend: unlike
  // the elapsed time they do not grow when other work on the machine takes the processors.
  double find_cpu_here = 0, find_cpu_server = 0;
};

double CpuHere() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The server backend serving this session, or 0 on the files.
long BackendPid() {
  Status st;
  PgSession* s = DataDatabase(&st);
  PgResult r;
  if (!s || s->Query("SELECT pg_backend_pid()", {}, &r) || r.rows() != 1) return 0;
  return std::strtol(r.get(0, 0), nullptr, 10);
}

// User and system time of a process from /proc (fields 14 and 15 of its stat line).
double CpuOf(long pid) {
  if (pid == 0) return 0;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  // After the command's closing parenthesis come field 3 (state) onwards.
  std::vector<std::string> f;
  size_t at = close + 2;
  while (at < line.size() && f.size() < 13) {
    size_t end = line.find(' ', at);
    f.push_back(line.substr(at, end - at));
    at = end == std::string::npos ? line.size() : end + 1;
  }
  if (f.size() < 13) return 0;
  return double(std::strtoull(f[11].c_str(), nullptr, 10) +
                std::strtoull(f[12].c_str(), nullptr, 10)) /
         double(sysconf(_SC_CLK_TCK));
}

uint64_t Trips() {
  Status st;
  PgSession* s = DataDatabase(&st);
  return s ? s->round_trips() : 0;
}

// The engine on whatever keeps file 1 now.
Times Engine(const std::vector<uint32_t>& keys, const std::vector<uint32_t>& probes) {
  Times t;
  if (Status st = DataFileOpen(1, 0))
    Die("open: status " + std::to_string(st) + " " + S(ErrDetail()));
  uint64_t trips = Trips();
  t.save = Seconds([&] {
    for (uint32_t k : keys) {
      ScratchScope scope;
      if (DataFileSetRecord(1, ValOf(KeyText(k) + Payload(k))) ||
          DataFileSave(kSaveInsert, 1, kRelationsNone, Val()))
        Die("save: " + S(ErrDetail()));
    }
  });
  t.save_trips = Trips() - trips;
  if (DataFileClose(1) || DataFileOpen(1, 0)) Die("reopen");
  uint64_t found = 0, scanned = 0;
  long backend = BackendPid();
  double here = CpuHere(), server = CpuOf(backend);
  trips = Trips();
  t.find = Seconds([&] {
    for (uint32_t p : probes) {
      ScratchScope scope;
      found += DataFileFind(1, 1, ValOf(KeyText(p)), 0) == kFound;
    }
  });
  t.find_trips = Trips() - trips;
  t.find_cpu_here = CpuHere() - here;
  t.find_cpu_server = CpuOf(backend) - server;
  trips = Trips();
  t.scan = Seconds([&] {
    for (Status st = DataFileMove(1, kMoveFirst); st == kFound; st = DataFileMove(1, kMoveNext))
      ++scanned;
  });
  t.scan_trips = Trips() - trips;
  if (found != probes.size() || scanned != keys.size()) Die("wrong counts");
  if (DataFileClose(1)) Die("close");
  t.open = Seconds([&] {
    for (int i = 0; i < kOpens; ++i)
      if (DataFileOpen(1, 0) || DataFileClose(1)) Die("open and close: " + S(ErrDetail()));
  });
  return t;
}

Times Sqlite(const std::vector<uint32_t>& keys, const std::vector<uint32_t>& probes) {
  sqlite3* db = nullptr;
  if (sqlite3_open("bench.sqlite", &db) != SQLITE_OK) Die("sqlite open");
  auto exec = [&](const char* s) {
    if (sqlite3_exec(db, s, nullptr, nullptr, nullptr) != SQLITE_OK) Die(sqlite3_errmsg(db));
  };
  auto prep = [&](const char* s) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, s, -1, &st, nullptr) != SQLITE_OK) Die(sqlite3_errmsg(db));
    return st;
  };
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA synchronous=NORMAL");
  exec("CREATE TABLE t(k TEXT, v TEXT); CREATE INDEX t_k ON t(k)");
  Times t;
  t.save = Seconds([&] {
    sqlite3_stmt* st = prep("INSERT INTO t VALUES(?, ?)");
    for (uint32_t k : keys) {
      std::string key = KeyText(k), pay = Payload(k);
      sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, pay.data(), int(pay.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(st) != SQLITE_DONE) Die(sqlite3_errmsg(db));
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
  });
  uint64_t found = 0, scanned = 0;
  t.find = Seconds([&] {
    sqlite3_stmt* st = prep("SELECT v FROM t WHERE k = ?");
    for (uint32_t p : probes) {
      std::string key = KeyText(p);
      sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
      found += sqlite3_step(st) == SQLITE_ROW;
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
  });
  t.scan = Seconds([&] {
    sqlite3_stmt* st = prep("SELECT k, v FROM t ORDER BY k");
    while (sqlite3_step(st) == SQLITE_ROW) ++scanned;
    sqlite3_finalize(st);
  });
  sqlite3_close(db);
  if (found != probes.size() || scanned != keys.size()) Die("sqlite: wrong counts");
  t.open = Seconds([&] {
    for (int i = 0; i < kOpens; ++i) {
      if (sqlite3_open("bench.sqlite", &db) != SQLITE_OK) Die("sqlite open");
      int columns = 0;
      sqlite3_stmt* st = prep("PRAGMA table_info(t)");
      while (sqlite3_step(st) == SQLITE_ROW) ++columns;
      sqlite3_finalize(st);
      sqlite3_close(db);
      if (columns != 2) Die("sqlite: wrong columns");
    }
  });
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t n = argc > 1 ? uint32_t(std::strtoul(argv[1], nullptr, 10)) : 100000;
  bool disk = argc > 2 && std::string(argv[2]) == "disk";
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("orvale-pgbench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  std::vector<uint32_t> keys(n);
  for (uint32_t i = 0; i < n; ++i) keys[i] = i;
  std::mt19937 rng(42);
  std::shuffle(keys.begin(), keys.end(), rng);
  std::vector<uint32_t> probes(n);
  for (uint32_t& p : probes) p = uint32_t(rng() % n);

  // The whole run, and so the cluster it starts, keeps to one processor: each round trip is
  // then a switch between the engine and its backend there, rather than the wake of another
  // processor left idle while its side waits, whose cost on a virtual machine swings several
  // times from run to run with where the scheduler happens to place the two.
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(std::max(sched_getcpu(), 0), &one);
  if (sched_setaffinity(0, sizeof one, &one) != 0) Die("cannot keep to one processor");
  PgCluster cluster;
  std::string why;
  if (!cluster.Start(&why, disk ? "" : "-c synchronous_commit=off")) Die("cluster: " + why);
  if (!cluster.CreateDatabase("bench")) Die("create database");

  RuntimeSizes(512, 0, 0xFFFF);
  if (RuntimeInit()) Die("runtime");
  FILE* dict = std::fopen("BEDICC.DAT", "wb");
  std::fputs("01**00records\r\n01       010 AKEY\r\n01       190 ADATA\r\n", dict);
  std::fclose(dict);
  if (DictLoad(""_v, "BE"_v, ""_v)) Die("dictionary");

  Times files = Engine(keys, probes);
  DataUseDatabase(
      {cluster.socket_dir() + ":" + std::to_string(cluster.port()), "bench", "postgres"});
  Times pg = Engine(keys, probes);
  DataUseDatabase(DatabaseName());
  Times lite = Sqlite(keys, probes);

  std::printf(
      "%u records of 200 bytes; PostgreSQL commits %s; seconds (records, or opens, a second)\n", n,
      disk ? "wait for the disk" : "without waiting for the disk");
  std::printf("%-28s %20s %20s %20s\n", "phase", "files", "postgresql socket", "sqlite");
  auto row = [&](const char* what, double a, double b, double c) {
    std::printf("%-28s %9.3f (%8.0f) %9.3f (%8.0f) %9.3f (%8.0f)\n", what, a, n / a, b, n / b, c,
                n / c);
  };
  row("saves through the pipeline", files.save, pg.save, lite.save);
  row("random finds", files.find, pg.find, lite.find);
  row("full scan in key order", files.scan, pg.scan, lite.scan);
  std::printf("%-28s %9.3f (%8.0f) %9.3f (%8.0f) %9.3f (%8.0f)\n",
              (std::to_string(kOpens) + " opens and closes").c_str(), files.open,
              kOpens / files.open, pg.open, kOpens / pg.open, lite.open, kOpens / lite.open);
  std::printf("PostgreSQL round trips: %.2f a save, %.2f a find, %llu for the scan\n",
              double(pg.save_trips) / n, double(pg.find_trips) / n,
              static_cast<unsigned long long>(pg.scan_trips));
  std::printf(
      "PostgreSQL finds: %.1f us elapsed, %.1f us processor here, %.1f us processor in "
      "the server, a find\n",
      pg.find * 1e6 / n, pg.find_cpu_here * 1e6 / n, pg.find_cpu_server * 1e6 / n);
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) == 3)
    std::printf("load average at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
  DataReset();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  return 0;
}
