// Migration between the files and the database.
#include "data/migrate.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <queue>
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

constexpr uint32_t kNone = ~uint32_t(0);

// Calls fn(id, key) for each entry of key k of `from`, in key order; the key bytes are valid
// during the call.
template <class Fn>
Status EachEntry(Storage& from, size_t k, Fn fn) {
  KeyPlace place;
  SeekHit hit;
  Status st = from.Seek(k, SeekTo::kFirst, place, &hit, nullptr);
  while (st == kOk) {
    fn(hit.id, hit.key);
    place.key.assign(hit.key, hit.key + from.key(k).length);
    place.order = hit.order;
    place.entry = true;
    st = from.Seek(k, SeekTo::kAfter, place, &hit, nullptr);
  }
  return st == kEndOfFile ? kOk : st;
}

// The ids of the records of `from` in the order to insert them, so that equal keys come out
// in the order they have in `from`, in every key: inserts give equal keys the order in which
// they come, and each key's runs of equal keys are chains this order must keep. Among the
// orders that keep them all, the order of the ids (which is usually how the records came);
// should changed keys have crossed two chains, the record with the lowest id goes first.
Status CopyOrder(Storage& from, std::vector<RecordId>* order) {
  std::vector<RecordId> ids;
  std::vector<char> rec(from.record_len());
  RecordId at = 0, found;
  Status st;
  while ((st = from.ScanFrom(at, &found, rec.data())) == kOk) {
    ids.push_back(found);
    at = found + 1;
  }
  if (st != kEndOfFile) return st;
  auto index = [&](RecordId id) {
    return uint32_t(std::lower_bound(ids.begin(), ids.end(), id) - ids.begin());
  };
  // Per key, each record's successor among its equals.
  std::vector<std::vector<uint32_t>> next(from.key_count(),
                                          std::vector<uint32_t>(ids.size(), kNone));
  std::vector<uint32_t> waits(ids.size(), 0);
  for (size_t k = 0; k < from.key_count(); ++k) {
    uint16_t len = from.key(k).length;
    std::vector<char> last;
    uint32_t prev = kNone;
    st = EachEntry(from, k, [&](RecordId id, const char* key) {
      uint32_t i = index(id);
      if (prev != kNone && std::equal(last.begin(), last.end(), key)) {
        next[k][prev] = i;
        ++waits[i];
      }
      last.assign(key, key + len);
      prev = i;
    });
    if (st) return st;
  }
  std::priority_queue<uint32_t, std::vector<uint32_t>, std::greater<uint32_t>> ready;
  for (uint32_t i = 0; i < ids.size(); ++i)
    if (!waits[i]) ready.push(i);
  std::vector<bool> done(ids.size(), false);
  uint32_t lowest = 0;  // below it every record is done
  order->clear();
  while (order->size() < ids.size()) {
    if (ready.empty()) {
      while (done[lowest]) ++lowest;
      ready.push(lowest);
    }
    uint32_t i = ready.top();
    ready.pop();
    if (done[i]) continue;
    done[i] = true;
    order->push_back(ids[i]);
    for (const std::vector<uint32_t>& n : next)
      if (n[i] != kNone && !done[n[i]] && --waits[n[i]] == 0) ready.push(n[i]);
  }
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
  std::vector<RecordId> order;
  if (Status st = CopyOrder(from, &order)) return st;
  // In the order of the ids the records are read in batches; otherwise one by one.
  bool by_ids = std::is_sorted(order.begin(), order.end());
  std::vector<char> rec(from.record_len());
  size_t n = 0;
  while (n < order.size()) {
    // Into the database one transaction per chunk; files need no undo journal (the file was
    // empty and is held exclusively).
    std::unique_ptr<SaveGroup> group;
    if (!to.files()) group = std::make_unique<SaveGroup>();
    Status in = kOk;
    for (size_t end = std::min<size_t>(order.size(), n + kChunk); n < end && !in; ++n) {
      RecordId found;
      bool live = true;
      in = by_ids ? from.ScanFrom(order[n], &found, rec.data())
                  : from.ReadRecord(order[n], rec.data(), &live);
      // A record gone meanwhile cannot be: both sides are held for exclusive use.
      if (!in && (!live || (by_ids && found != order[n]))) in = kDataError;
      RecordId added;
      if (!in) in = to.InsertRecord(rec.data(), &added);
      if (!in) ++*copied;
    }
    if (group) in = group->End(in);
    if (in) return in;
    std::fprintf(stderr, "orvale-db: %s: %llu of %llu records\n", name.c_str(),
                 static_cast<unsigned long long>(*copied), static_cast<unsigned long long>(total));
  }
  return to.Flush();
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
