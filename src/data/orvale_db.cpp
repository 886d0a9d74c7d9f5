// orvale-db: the data-file tool for the people who run applications.
//
//   orvale-db [--app DIR] [--prefix XX] [--host H --database D [--user U]] COMMAND ...
//
// DIR is an application folder (definitions in DIR/data, data files in DIR/datas); the
// prefix defaults to the first two letters of DIR's name, upper-cased. With a host the data
// files are the tables of that PostgreSQL database. Exit codes: 0 done, 1 check found
// problems, 2 bad command line, 3 the command failed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/cp1252.h"
#include "core/files.h"
#include "core/hostpath.h"
#include "core/runtime.h"
#include "core/scratch.h"
#include "core/status.h"
#include "core/text.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/fields.h"
#include "data/loadlines.h"
#include "data/lockfile.h"
#include "data/migrate.h"
#include "data/pgsession.h"
#include "data/reorg.h"
#include "data/state.h"
#include "data/store.h"

namespace orv {
namespace {

enum Exit { kExitOk = 0, kExitProblems = 1, kExitUsage = 2, kExitFailed = 3 };

// Printed after the reason on each command-line error, and alone for --help.
constexpr const char* kUsage =
    "usage: orvale-db [--app DIR] [--prefix XX] [--host H --database D [--user U]]\n"
    "                 COMMAND ...\n"
    "  files                  one line per data file: number, name, record length, keys,\n"
    "                         live records, free slots\n"
    "  check [FILE ...]       verify data and index files without changing them\n"
    "  repair FILE            rebuild the index from the data file (and finish an\n"
    "                         interrupted reorganisation, or put back the records of\n"
    "                         a save interrupted when its program died)\n"
    "  reorg FILE             rebuild the data file without its deleted records\n"
    "  dump FILE [--key K]    every live record in key order, one per line\n"
    "  load FILE              insert each line of standard input as one record\n"
    "  find FILE [--key K]    find each line of standard input as a key value\n"
    "  migrate to|from [FILE ...]  copy the data files into the database's tables, or\n"
    "                         the tables back into the data files (each target empty)\n"
    "FILE is a data file's name or number. With --host the files are the tables of that\n"
    "database (a folder for its Unix socket, or a name; NAME:PORT names a port); the\n"
    "password comes from PGPASSWORD, ~/.pgpass or a service file.\n";

std::string Utf8(std::string_view cp1252) {
  return Cp1252ToUtf8(cp1252);
}

// Engine texts (CP1252) to standard error, as UTF-8.
int Fail(const std::string& what, Status st) {
  // Writes "what: status text (status N)" and, when the engine left a detail, ": detail"; it
  // returns kExitFailed so callers can return it directly.
  std::string detail = ErrDetail().str();
  std::string text = StatusText(st).str();
  std::fprintf(stderr, "orvale-db: %s: %s (status %u)%s%s\n", Utf8(what).c_str(),
               Utf8(text).c_str(), unsigned(st), detail.empty() ? "" : ": ", Utf8(detail).c_str());
  return kExitFailed;
}

// Installed as the engine's log hook in Main, so engine notes reach standard error.
void LogToStderr(Val line) {
  std::fprintf(stderr, "orvale-db: note: %s\n", Utf8(line.sv()).c_str());
}

// A data file by name or number; 0 when none.
uint16_t FileArg(const std::string& arg) {
  ScratchScope scope;
  Val v = ValOf(arg);
  // All digits means a number from 1 to the file count, and anything else gives 0, so a file whose
  // name is all digits cannot be named by name; "007" picks file 7.
  if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos) {
    int n = std::atoi(arg.c_str());
    return n >= 1 && n <= DictFileCount() ? uint16_t(n) : 0;
  }
  std::string cp;
  // A name given as UTF-8 is looked up in CP1252; one that does not convert is looked up as given.
  if (Utf8ToCp1252(arg, &cp)) v = ValCopy(ValOf(cp));
  return DictFileByName(v);
}

void PrintRecord(Val rec) {
  std::printf("%s\n", Utf8(rec.sv()).c_str());
}

int Files() {
  for (uint16_t n = 1; n <= DictFileCount(); ++n) {
    const FileDef& f = DictFile(n);
    StorePaths p;
    std::string live = "-", free = "-";
    // Counts come from the index file. With no readable index, a missing or empty data file shows
    // 0 for both, and any other case shows "-".
    if (DataFilePaths(n, &p) == kOk) {
      uint32_t fc = 0, nc = 0;
      FsStat st;
      if (ReadIndexCounts(g_files.fs, p.index, &fc, &nc) == kOk) {
        live = std::to_string(nc);
        free = std::to_string(fc);
      } else if (g_files.fs->Stat(p.data, &st) != kOk || st.size == 0) {
        live = free = "0";
      }
    }
    std::printf("%2u %-16s %6u %3zu %10s %8s\n", unsigned(n), Utf8(f.name).c_str(),
                unsigned(f.record_length), f.keys.size(), live.c_str(), free.c_str());
  }
  return kExitOk;
}

// The tables of the database: live records (no free slots there).
int TableFiles() {
  for (uint16_t n = 1; n <= DictFileCount(); ++n) {
    const FileDef& f = DictFile(n);
    uint32_t count = 0;
    // Each table is opened read-only and counted with no bounds and no condition, which the store
    // answers directly; the first failure ends the listing with exit 3.
    Status st = DataFileOpen(n, kModeReadOnly);
    if (!st) st = DataFileCount(n, Val(), Val(), Val(), &count);
    (void)DataFileClose(n);
    if (st) return Fail(f.name, st);
    std::printf("%2u %-16s %6u %3zu %10u %8s\n", unsigned(n), Utf8(f.name).c_str(),
                unsigned(f.record_length), f.keys.size(), unsigned(count), "-");
  }
  return kExitOk;
}

// Tables are checked against the dictionary when they open.
int CheckTables(const std::vector<uint16_t>& files) {
  int rc = kExitOk;
  for (uint16_t n : files) {
    const std::string& name = DictFile(n).name;
    // Opening is the whole check: a refusal prints the engine's detail and sets exit 1, and the
    // next table is still checked.
    Status st = DataFileOpen(n, kModeReadOnly);
    (void)DataFileClose(n);
    if (st) {
      rc = kExitProblems;
      std::printf("%s: %s\n", Utf8(name).c_str(), Utf8(ErrDetail().str()).c_str());
    } else {
      std::printf("%s: ok\n", Utf8(name).c_str());
    }
  }
  return rc;
}

int Migrate(const DatabaseName& db, bool to_database, const std::vector<uint16_t>& files) {
  // Files are copied one after another; the first failure stops with exit 3, and the files done
  // before it stay copied.
  for (uint16_t n : files) {
    uint64_t copied = 0;
    if (Status st = DataFileMigrate(db, n, to_database, &copied)) return Fail(DictFile(n).name, st);
    std::printf("%s: %llu records copied\n", Utf8(DictFile(n).name).c_str(),
                static_cast<unsigned long long>(copied));
  }
  return kExitOk;
}

int Check(const std::vector<uint16_t>& files) {
  int rc = kExitOk;
  for (uint16_t n : files) {
    const FileDef& f = DictFile(n);
    StorePaths p;
    std::vector<std::string> problems;
    Status st = DataFilePaths(n, &p);
    // A check that cannot run ends with exit 3 at once; problems found only set exit 1, and the
    // next file is still checked.
    if (!st) st = CheckStore(g_files.fs, f.record_length, f.keys, p, &problems);
    if (st) return Fail(f.name, st);
    if (problems.empty()) {
      std::printf("%s: ok\n", Utf8(f.name).c_str());
      continue;
    }
    rc = kExitProblems;
    for (const std::string& pr : problems)
      std::printf("%s: %s\n", Utf8(f.name).c_str(), pr.c_str());
  }
  return rc;
}

int Repair(uint16_t n) {
  const FileDef& f = DictFile(n);
  StorePaths p;
  std::string lock_path;
  Status st = DataFilePaths(n, &p);
  if (!st) st = DataFileLockPath(n, &lock_path);
  if (st) return Fail(f.name, st);
  FsStat work;
  // A work file left by an interrupted reorganisation means the reorganisation is finished instead
  // of the index being rebuilt.
  if (g_files.fs->Stat(p.work, &work) == kOk) {
    if ((st = DataFileReorg(n, nullptr))) return Fail(f.name, st);
    std::printf("%s: reorganisation finished\n", Utf8(f.name).c_str());
    return kExitOk;
  }
  LockFile lock;
  // The exclusive lock on the lock file comes first, then the marker is probed; a marker that
  // another process still locks refuses the repair.
  if ((st = lock.Acquire(g_files.fs, lock_path, true))) {
    return Fail(f.name, DataFileRefused(st, n, "in use by another program (locked)"));
  }
  if (ProbeLock(g_files.fs, p.marker) == LockState::kLive)
    return Fail(f.name, DataFileRefused(kPermissionDenied, n, "being changed by another program"));
  FileStore store(g_files.fs, f.record_length, f.keys, p);
  if ((st = store.Open(FileStore::kForceRebuild))) return Fail(f.name, st);
  uint32_t live = store.live(), freed = store.free_count();
  if ((st = store.Close())) return Fail(f.name, st);
  std::printf("%s: index rebuilt: %u records, %u free\n", Utf8(f.name).c_str(), unsigned(live),
              unsigned(freed));
  return kExitOk;
}

int Reorg(uint16_t n) {
  if (Status st = DataFileReorg(n, nullptr)) return Fail(DictFile(n).name, st);
  std::printf("%s: reorganised\n", Utf8(DictFile(n).name).c_str());
  return kExitOk;
}

int Dump(uint16_t n, int key) {
  if (Status st = DataFileOpen(n, kModeReadOnly)) return Fail(DictFile(n).name, st);
  Status st = kOk;
  // Key 1 needs no find. Another key is made current by finding an empty value on it, and any
  // status up to kEndOfFile still lets the walk go on.
  if (key != 1 && (st = DataFileFind(n, key, ""_v, 0)) > kEndOfFile)
    return Fail(DictFile(n).name, st);
  // Every live record in that key's order is printed as UTF-8, one per line; the walk must end
  // with kEndOfFile.
  for (st = DataFileMove(n, kMoveFirst); st == kFound; st = DataFileMove(n, kMoveNext))
    PrintRecord(DataFileRecord(n, kCurrent));
  if (st != kEndOfFile) return Fail(DictFile(n).name, st);
  if ((st = DataFileClose(n))) return Fail(DictFile(n).name, st);
  return kExitOk;
}

int Load(uint16_t n) {
  const std::string& name = DictFile(n).name;
  if (Status st = DataFileOpen(n, kModeExclusive)) return Fail(name, st);
  LoadCounts counts;
  Status st = DataFileLoadLines(n, kStdIn, &counts);
  Status closed = DataFileClose(n);
  // The counts are printed even when the load failed, covering the lines inserted before; a load
  // error is reported before a close error.
  std::printf("%u inserted, %u with a duplicate key\n", counts.inserted, counts.duplicates);
  if (st) return Fail(name, st);
  if (closed) return Fail(name, closed);
  return kExitOk;
}

int Find(uint16_t n, int key) {
  const std::string& name = DictFile(n).name;
  if (Status st = DataFileOpen(n, kModeReadOnly)) return Fail(name, st);
  Status st = EachTextLine(kStdIn, [&](const std::string& line) -> Status {
    ScratchScope scope;
    Status s = DataFileFind(n, key, ValOf(line.substr(0, kMaxValLen)), kFindNext);
    // A status above kEndOfFile stops the reading. Otherwise each line prints its status, a tab,
    // and the current record when the status is at most kNotFound, which with kFindNext is the
    // found record or the next greater one.
    if (s > kEndOfFile) return s;
    std::printf("%u\t%s\n", unsigned(s),
                s <= kNotFound ? Utf8(DataFileRecord(n, kCurrent).sv()).c_str() : "");
    return kOk;
  });
  // Closing only releases the file: nothing is left to write.
  (void)DataFileClose(n);
  return st ? Fail(name, st) : kExitOk;
}

int Usage(const char* why) {
  std::fprintf(stderr, "orvale-db: %s\n%s", why, kUsage);
  return kExitUsage;
}

int Main(int argc, char** argv) {
  std::string app = ".", prefix;
  std::vector<std::string> args;
  DatabaseName db;
  int key = 1;
  // Options may stand anywhere; any other word, an unknown option included, joins the command and
  // its files.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool valued = a == "--app" || a == "--prefix" || a == "--key" || a == "--host" ||
                  a == "--database" || a == "--user";
    // A valued option given as the last word is a usage error rather than a read past argv.
    if (valued && i + 1 >= argc) return Usage(("missing value after " + a).c_str());
    if (a == "--host")
      db.host = argv[++i];
    else if (a == "--database")
      db.name = argv[++i];
    else if (a == "--user")
      db.user = argv[++i];
    else if (a == "--app")
      app = argv[++i];
    else if (a == "--prefix")
      prefix = argv[++i];
    else if (a == "--key")
      key = std::atoi(argv[++i]);
    else if (a == "--help" || a == "-h")
      return std::printf("%s", kUsage), kExitOk;
    else
      args.push_back(a);
  }
  if (args.empty()) return Usage("no command");
  std::error_code ec;
  // The path is made absolute and normalised. A trailing separator leaves an empty last name, so
  // the parent is taken: "/apps/Sales/" gives "/apps/Sales" and the prefix "SA".
  std::filesystem::path dir = std::filesystem::absolute(app, ec).lexically_normal();
  if (dir.has_filename() == false) dir = dir.parent_path();
  if (prefix.empty()) {
    std::string leaf = dir.filename().string();
    // The prefix is the first two characters of the folder's name, upper-cased; a name shorter
    // than two leaves a prefix that the next check refuses.
    for (size_t i = 0; i < leaf.size() && prefix.size() < 2; ++i)
      prefix += char(AsciiUpper(uint8_t(leaf[i])));
  }
  if (prefix.size() != 2) return Usage("the prefix must have two characters");
  if (!std::filesystem::is_directory(dir / "data", ec))
    return Usage(("no definitions folder " + (dir / "data").string()).c_str());
  // The data-file folder is created when missing and becomes the working directory; only entering
  // it is checked, since ec then holds the result of current_path.
  std::filesystem::create_directories(dir / "datas", ec);
  std::filesystem::current_path(dir / "datas", ec);
  if (ec) return Usage(("cannot enter " + (dir / "datas").string()).c_str());

  RuntimeSizes(512, 0, 0xFFFF);
  if (RuntimeInit()) {
    std::fprintf(stderr, "orvale-db: cannot start the runtime\n");
    return kExitFailed;
  }
  g_data.hooks.log = LogToStderr;
  int rc;
  {
    // Scratch values made for the load are freed once the dictionary is in.
    ScratchScope scope;
    Val folders = EnginePath((dir / "data").string());
    Status st = DictLoad(folders, ValOf(prefix), ""_v);
    // A failed load is reported under the dictionary file's name, the prefix followed by DICC.DAT.
    if (st) return Fail(prefix + "DICC.DAT", st);
  }
  const std::string& cmd = args[0];
  bool migrate = cmd == "migrate";
  // migrate needs a database and a direction word. It leaves the data layer on the data files,
  // since DataFileMigrate opens its own session.
  if (migrate && (db.local() || args.size() < 2 || (args[1] != "to" && args[1] != "from")))
    return Usage("migrate needs to or from, and --host and --database");
  if (!migrate) DataUseDatabase(db);
  // Every other command with a host works on the tables, and repair and reorg are refused there.
  bool on_database = !db.local() && !migrate;
  if (on_database && (cmd == "repair" || cmd == "reorg"))
    return Usage((cmd + " works on data files, not on a database").c_str());
  std::vector<uint16_t> files;
  // For migrate the FILE arguments start after to or from.
  for (size_t i = migrate ? 2 : 1; i < args.size(); ++i) {
    uint16_t n = FileArg(args[i]);
    if (!n) return Usage(("no data file " + args[i]).c_str());
    files.push_back(n);
  }
  // A --key that is not a number reads as 0 and is refused here.
  if (key < 1) return Usage("--key needs a key number");
  // Runs fn on the sole FILE, or fails with usage when there are none or several.
  auto one = [&](int (*fn)(uint16_t)) {
    return files.size() == 1 ? fn(files[0]) : Usage((cmd + " needs one FILE").c_str());
  };
  // check and migrate without FILE arguments take every data file of the dictionary.
  if (migrate || cmd == "check")
    if (files.empty())
      for (uint16_t n = 1; n <= DictFileCount(); ++n) files.push_back(n);
  if (migrate) {
    rc = Migrate(db, args[1] == "to", files);
  } else if (cmd == "files") {
    rc = on_database ? TableFiles() : Files();
  } else if (cmd == "check") {
    rc = on_database ? CheckTables(files) : Check(files);
  } else if (cmd == "repair") {
    rc = one(Repair);
  } else if (cmd == "reorg") {
    rc = one(Reorg);
  } else if (cmd == "load") {
    rc = one(Load);
  } else if (cmd == "dump" || cmd == "find") {
    if (files.size() != 1) return Usage((cmd + " needs one FILE").c_str());
    // The key number is checked against that file's key count.
    if (key > DictKeyCount(files[0])) return Usage("no such key");
    rc = cmd == "dump" ? Dump(files[0], key) : Find(files[0], key);
  } else {
    return Usage(("unknown command " + cmd).c_str());
  }
  // Reached only after a command ran; the returns before it, usage errors included, end the
  // program without this.
  DataReset();
  RuntimeFreeAll();
  return rc;
}

}  // namespace
}  // namespace orv

int main(int argc, char** argv) {
  return orv::Main(argc, argv);
}
