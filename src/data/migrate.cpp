// Migration between the files and the database.
#include "data/migrate.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "core/files.h"
#include "core/scratch.h"
#include "core/status.h"
#include "data/datafile.h"
#include "data/pgstore.h"
#include "data/savegroup.h"
#include "data/state.h"
#include "data/store.h"

namespace orv {

namespace {

// The records written in one transaction of the database.
constexpr uint64_t kChunk = 2000;

// The next record of `from` in key 1 order (or in the order of the ids, without keys).
Status Next(Storage& from, bool first, KeyPlace* place, RecordId* id, char* rec) {
  if (from.key_count() == 0) {
    RecordId at = first ? 0 : *id + 1;
    return from.ScanFrom(at, id, rec);
  }
  SeekHit hit;
  Status st = from.Seek(0, first ? SeekTo::kFirst : SeekTo::kAfter, *place, &hit, rec);
  if (st) return st;
  place->key.assign(hit.key, hit.key + from.key(0).length);
  place->order = hit.order;
  place->entry = true;
  *id = hit.id;
  return kOk;
}

Status Copy(Storage& from, Storage& to, const std::string& name, uint64_t* copied) {
  uint64_t total = 0, there = 0;
  if (Status st = from.CountLive(&total)) return st;
  if (Status st = to.CountLive(&there)) return st;
  if (there) {
    ScratchScope scope;
    return ErrReport(kDataExists, ValOf(name + ": the target already holds records"), false);
  }
  std::vector<char> rec(from.record_len());
  KeyPlace place;
  RecordId id = 0;
  Status st = Next(from, true, &place, &id, rec.data());
  while (st == kOk) {
    // Into the database one transaction per chunk; files need no undo journal (the file was
    // empty and is held exclusively).
    std::unique_ptr<SaveGroup> group;
    if (!to.files()) group = std::make_unique<SaveGroup>();
    Status in = kOk;
    for (uint64_t n = 0; n < kChunk && st == kOk && !in; ++n) {
      RecordId added;
      in = to.InsertRecord(rec.data(), &added);
      if (!in) ++*copied;
      st = Next(from, false, &place, &id, rec.data());
    }
    if (group) in = group->End(in);
    if (in) return in;
    std::fprintf(stderr, "orvale-db: %s: %llu of %llu records\n", name.c_str(),
                 static_cast<unsigned long long>(*copied), static_cast<unsigned long long>(total));
  }
  return st == kEndOfFile ? to.Flush() : st;
}

}  // namespace

Status DataFileMigrate(const DatabaseName& db, uint16_t file, bool to_database, uint64_t* copied) {
  *copied = 0;
  const FileDef& def = DictFile(file);
  StorePaths paths;
  if (Status st = DataFilePaths(file, &paths)) return st;
  PgSession session(db);
  if (Status st = session.Connect()) return st;
  FileStore files(g_files.fs, def.record_length, def.keys, paths);
  PgStore table(&session, def);
  Status st = files.Open(Storage::kSoleWriter | (to_database ? Storage::kReadOnly : 0u));
  if (!st) st = table.Open(Storage::kSoleWriter | (to_database ? 0u : Storage::kReadOnly));
  if (!st)
    st = to_database ? Copy(files, table, def.name, copied) : Copy(table, files, def.name, copied);
  Status closed = files.Close();
  Status unlocked = table.Close();
  return st ? st : closed ? closed : unlocked;
}

}  // namespace orv
