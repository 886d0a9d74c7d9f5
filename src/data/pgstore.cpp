// The database backend: reads in batches, writes with the row version, locks.
#include "data/pgstore.h"

#include <algorithm>
#include <cstring>

#include "core/scratch.h"
#include "core/status.h"
#include "data/datafile.h"
#include "data/indexfile.h"
#include "data/pgsession.h"

namespace orv {

namespace {

// A walk starts with a small batch (a find reads one record) and doubles it while it goes
// on, up to about kBatchBytes of records: each batch costs a round trip, which a machine
// under load makes long.
constexpr size_t kFirstBatch = 2;
// With 100-byte records this allows 4194304 / 100 = 41943 rows, which MaxBatch then caps at 16384.
constexpr size_t kBatchBytes = size_t(4) << 20;
// The rows whose versions are kept: a long walk does not keep every row it passed. A row no
// longer known is compared by its bytes when it is written.
constexpr size_t kKnownMax = 4096;

// What follows every key that begins with `p` (its last byte below 0xFF raised by one);
// empty when nothing does.
std::string PrefixEnd(std::string p) {
  while (!p.empty() && static_cast<unsigned char>(p.back()) == 0xFF) p.pop_back();
  // "ab\xFF" loses its 0xFF bytes to become "ab" and then "ac", which every key starting "ab\xFF"
  // sorts below. A string of 0xFF bytes only, or an empty one, comes out empty, and callers then
  // drop the upper bound.
  if (!p.empty()) p.back() = char(static_cast<unsigned char>(p.back()) + 1);
  return p;
}

// Keys are numbered from 0 here and from 1 in the column names, so key 0 is column orv_k1. The
// order columns follow the same rule as orv_o1, orv_o2.
std::string KeyColumn(size_t k) {
  return "orv_k" + std::to_string(k + 1);
}

}  // namespace

PgStore::PgStore(PgSession* session, const FileDef& def)
    : Storage(def.record_length, def.keys), session_(session), layout_(PgLayoutOf(def)) {
  // Scratch room of one record, used by Stale and Version to read the current row without touching
  // the caller's buffers.
  row_.resize(record_len_);
}

size_t PgStore::MaxBatch() const {
  // Rows per batch for about kBatchBytes of records, kept between 256 and 16384. For example,
  // 1000-byte records give 4194 rows and 65536-byte records would give 64, which is raised to 256.
  return std::clamp<size_t>(kBatchBytes / record_len_, 256, 16384);
}

PgStore::~PgStore() {
  // Closing releases the advisory lock when the query still runs; errors are dropped because a
  // destructor cannot report them.
  Abandon();
}

// Column order that Note and Fill depend on: 0 is the id, 1 the version, and 2 up to 2 +
// key_count() - 1 the orders per key.
std::string PgStore::Returned() const {
  std::string cols = "orv_id, orv_ver";
  for (size_t k = 0; k < key_count(); ++k) cols += ", orv_o" + std::to_string(k + 1);
  return cols;
}

// Prepared statements are named per table, so equal kinds on different files do not clash in one
// session.
std::string PgStore::Statement(const std::string& kind) const {
  return layout_.name + "." + kind;
}

Status PgStore::Open(unsigned flags) {
  // A store opened again gives up its earlier lock and state first.
  Abandon();
  flags_ = flags;
  if (record_len_ == 0) return ErrReport(kDataOutBound, "record length 0"_v, false);
  if (Status st = CheckKeys(record_len_, keys_)) return st;
  if (Status st = PgEnsureTable(session_, layout_)) return st;
  // Two int4 lock keys: one for use of a file and one derived from the table name.
  std::string k1 = std::to_string(kPgLockUse), k2 = std::to_string(PgLockKey(layout_.name));
  PgResult got;
  // A sole writer takes the exclusive lock, which fails while anyone holds it shared; every other
  // opener takes it shared, which fails only while someone holds it exclusively. The try form
  // returns at once instead of waiting.
  Status st = session_->Query((flags & kSoleWriter)
                                  ? "SELECT pg_try_advisory_lock($1::int4, $2::int4)"
                                  : "SELECT pg_try_advisory_lock_shared($1::int4, $2::int4)",
                              {k1.c_str(), k2.c_str()}, &got);
  if (st) return st;
  // PostgreSQL returns booleans as text, so "t" means the lock was taken.
  if (got.rows() != 1 || std::strcmp(got.get(0, 0), "t") != 0) {
    ScratchScope scope;
    return ErrReport(kPermissionDenied,
                     ValOf(layout_.name + ": in exclusive use by another program (locked)"), false);
  }
  open_ = true;
  // Taken as the baseline, so Recheck only reacts to rollbacks after the open.
  rollbacks_ = session_->rollbacks();
  return kOk;
}

Status PgStore::Close() {
  if (!open_) return kOk;
  // Cleared before the unlock query, so a second Close or the destructor does nothing even when
  // the unlock failed.
  open_ = false;
  Forget();
  known_.clear();
  std::string k1 = std::to_string(kPgLockUse), k2 = std::to_string(PgLockKey(layout_.name));
  return session_->Query((flags_ & kSoleWriter)
                             ? "SELECT pg_advisory_unlock($1::int4, $2::int4)"
                             : "SELECT pg_advisory_unlock_shared($1::int4, $2::int4)",
                         {k1.c_str(), k2.c_str()}, nullptr);
}

void PgStore::Abandon() {
  // The lock goes with the connection when it cannot be let go of now.
  (void)Close();
}

void PgStore::Recheck() {
  // Versions and orders read inside a transaction that was rolled back may no longer be in the
  // table, so any change in the session's count discards all of them.
  if (session_->rollbacks() == rollbacks_) return;
  rollbacks_ = session_->rollbacks();
  known_.clear();
}

void PgStore::Remember(RecordId id, int32_t ver, const uint64_t* orders) {
  // At kKnownMax the whole map is dropped rather than one entry; an id already present is just
  // overwritten, so the size never exceeds kKnownMax. Rows dropped this way are later checked by
  // their bytes (Stale) or reread (Version).
  if (known_.size() >= kKnownMax && !known_.count(id)) known_.clear();
  Known& known = known_[id];
  known.ver = ver;
  known.orders.assign(orders, orders + key_count());
}

void PgStore::Remember(size_t i) {
  Remember(batch_.ids[i], batch_.vers[i], batch_.orders.data() + i * key_count());
}

void PgStore::Note(const PgResult& r, int i, RecordId id) {
  // Reused buffer, one order per key, parsed from columns 2 on of the write's RETURNING row.
  orders_.resize(key_count());
  for (size_t k = 0; k < key_count(); ++k)
    orders_[k] = std::strtoull(r.get(i, int(k + 2)), nullptr, 10);
  Remember(id, int32_t(std::atoi(r.get(i, 1))), orders_.data());
}

uint64_t PgStore::OrderOf(size_t k, RecordId id) const {
  auto known = known_.find(id);
  // Unknown rows and out-of-range keys give 0.
  return known == known_.end() || k >= known->second.orders.size() ? 0 : known->second.orders[k];
}

Status PgStore::Fill(const PgResult& r, size_t k, bool backward, size_t limit) {
  // Runs before the batch is noted row by row, so a rollback seen now cannot later wipe these
  // rows.
  Recheck();
  // The rows' room is kept from one batch to the next.
  batch_.at = 0;
  batch_.from = 0;
  batch_.k = k;
  batch_.backward = backward;
  batch_.limit = limit;
  size_t n = size_t(r.rows());
  // Fewer rows than asked means the query ran dry: with a limit of 4 and 3 rows, nothing lies past
  // the third, and a step beyond it is end of file without another query.
  batch_.complete = n < limit;
  // Id order has no key, so no key bytes are built.
  size_t klen = k == kIds ? 0 : key(k).length;
  size_t nk = key_count();
  batch_.ids.resize(n);
  batch_.vers.resize(n);
  batch_.orders.resize(n * nk);
  batch_.recs.resize(n * record_len_);
  batch_.keys.resize(n * klen);
  // One text value per layout column, plus one for orv_rest when the layout keeps a remainder;
  // they start at result column first_field.
  size_t cols = layout_.columns.size() + (layout_.rest_len ? 1 : 0);
  std::vector<const char*> values(cols);
  std::vector<int> lengths(cols);
  for (size_t i = 0; i < n; ++i) {
    RecordId id = std::strtoull(r.get(int(i), 0), nullptr, 10);
    for (size_t c = 0; c < cols; ++c) {
      values[c] = r.get(int(i), int(c + layout_.first_field));
      lengths[c] = r.length(int(i), int(c + layout_.first_field));
    }
    char* rec = batch_.recs.data() + i * record_len_;
    PgRowToRecord(layout_, values.data(), lengths.data(), rec);
    // The key bytes are built from the record, so Seek can compare a caller's place against them
    // without another query.
    if (klen) MakeKey(key(k), rec, batch_.keys.data() + i * klen);
    batch_.ids[i] = id;
    batch_.vers[i] = int32_t(std::atoi(r.get(int(i), 1)));
    for (size_t j = 0; j < nk; ++j)
      batch_.orders[i * nk + j] = std::strtoull(r.get(int(i), int(j + 2)), nullptr, 10);
  }
  return kOk;
}

Status PgStore::Deliver(size_t i, SeekHit* hit, char* rec) {
  batch_.at = i;
  Remember(i);
  hit->id = batch_.ids[i];
  // In id order there is no key, so order and key stay empty.
  hit->order = batch_.k == kIds ? 0 : batch_.orders[i * key_count() + batch_.k];
  hit->key = batch_.k == kIds ? nullptr : batch_.keys.data() + i * key(batch_.k).length;
  if (rec) std::memcpy(rec, batch_.recs.data() + i * record_len_, record_len_);
  return kOk;
}

Status PgStore::Fetch(const std::string& kind, const std::string& sql,
                      std::vector<const char*> params, size_t k, bool backward, size_t limit) {
  // The limit is part of the statement, so that its plan is made for it (a generic plan with
  // an unknown limit may sort the whole table).
  std::string lim = std::to_string(limit);
  PgResult r;
  if (Status st = session_->Run(Statement(kind + "." + lim), sql + lim, params, &r)) {
    // A failed read leaves no batch that could serve a later step.
    Forget();
    return st;
  }
  return Fill(r, k, backward, limit);
}

Status PgStore::Seek(size_t k, SeekTo to, const KeyPlace& place, SeekHit* hit, char* rec) {
  if (!open_) return kFileNotInit;
  if (!has_index()) return kEndOfFile;
  size_t klen = key(k).length;
  // A place counts as an entry only when its key is full length; a shorter key is a bound, not a
  // position to step past.
  bool entry = place.entry && place.key.size() == klen;
  size_t limit = kFirstBatch;
  // A step on from the row handed out last is served from the batch, or fetches the next one.
  bool step =
      (to == SeekTo::kAfter && !batch_.backward) || (to == SeekTo::kBefore && batch_.backward);
  // The step is served from memory only when the caller stands on the row handed out last: same
  // key, same order number and same key bytes. Any other place queries again with the first small
  // batch.
  if (entry && step && batch_.k == k && batch_.at < batch_.size()) {
    size_t i = batch_.at;
    if (batch_.orders[i * key_count() + k] == place.order &&
        std::memcmp(batch_.keys.data() + i * klen, place.key.data(), klen) == 0) {
      if (i + 1 < batch_.size()) return Deliver(i + 1, hit, rec);
      if (batch_.complete) return kEndOfFile;
      // Continuing past the batch doubles its size, for example 2, 4, 8, up to MaxBatch, and the
      // query below starts strictly after the current place.
      limit = std::min(batch_.limit * 2, MaxBatch());
    }
  }
  // (key column, order column) is the sort order: equal keys fall in the order of their order
  // numbers, which places them by when they were written.
  std::string n = std::to_string(k + 1), kk = KeyColumn(k), ko = "orv_o" + n;
  std::string head = "SELECT " + layout_.select + " FROM " + layout_.table;
  std::string up = " ORDER BY " + kk + ", " + ko + " LIMIT ";
  std::string down = " ORDER BY " + kk + " DESC, " + ko + " DESC LIMIT ";
  std::string key_text(place.key.begin(), place.key.end());
  std::string id_text = std::to_string(place.order);
  Status st = kOk;
  switch (to) {
    case SeekTo::kFirst:
      st = Fetch("first" + n, head + up, {}, k, false, limit);
      break;
    case SeekTo::kLast:
      st = Fetch("last" + n, head + down, {}, k, true, limit);
      break;
    case SeekTo::kAtOrAfter:
    case SeekTo::kAfter:
      // With an entry the row comparison (key, order) > ($1, $2) resumes exactly after that record
      // among equal keys; without one only the key bound applies.
      if (entry) {
        bool after = to == SeekTo::kAfter;
        st = Fetch(
            (after ? "gt" : "ge") + n,
            head + " WHERE (" + kk + ", " + ko + ") " + (after ? ">" : ">=") + " ($1, $2)" + up,
            {key_text.c_str(), id_text.c_str()}, k, false, limit);
      } else {
        st = Fetch("from" + n, head + " WHERE " + kk + " >= $1" + up, {key_text.c_str()}, k, false,
                   limit);
      }
      break;
    case SeekTo::kBefore:
      if (entry)
        st = Fetch("lt" + n, head + " WHERE (" + kk + ", " + ko + ") < ($1, $2)" + down,
                   {key_text.c_str(), id_text.c_str()}, k, true, limit);
      else
        st = Fetch("below" + n, head + " WHERE " + kk + " < $1" + down, {key_text.c_str()}, k, true,
                   limit);
      break;
  }
  if (st) return st;
  // Nothing on the far side of the place: end of file.
  if (batch_.size() == 0) return kEndOfFile;
  return Deliver(0, hit, rec);
}

Status PgStore::KeyRun(size_t k, Val prefix, size_t max, std::vector<RecordId>* ids) {
  ids->clear();
  if (!open_) return kFileNotInit;
  if (!has_index()) return kOk;
  // A prefix longer than the key is cut to the key's length.
  Val v = ValHead(prefix, key(k).length);
  std::string from(v.ptr, v.len), to = PrefixEnd(from);
  // The text limit is capped at INT64_MAX, so a caller's ~size_t(0) for "all" still fits
  // PostgreSQL's bigint LIMIT.
  std::string lim = std::to_string(std::min<size_t>(max, size_t(INT64_MAX)));
  std::string n = std::to_string(k + 1), kk = KeyColumn(k);
  std::string head = "SELECT orv_id FROM " + layout_.table + " WHERE " + kk + " >= $1";
  std::string order = " ORDER BY " + kk + ", orv_o" + n + " LIMIT ";
  PgResult r;
  // When PrefixEnd is empty, for an empty prefix or one of 0xFF bytes only, the run has only a
  // lower bound and goes to the end of the key.
  Status st = to.empty() ? session_->Run(Statement("run" + n + "." + lim), head + order + lim,
                                         {from.c_str()}, &r)
                         : session_->Run(Statement("runto" + n + "." + lim),
                                         head + " AND " + kk + " < $2" + order + lim,
                                         {from.c_str(), to.c_str()}, &r);
  if (st) return st;
  for (int i = 0; i < r.rows(); ++i) ids->push_back(std::strtoull(r.get(i, 0), nullptr, 10));
  return kOk;
}

Status PgStore::CountLive(uint64_t* n) {
  *n = 0;
  if (!open_) return kFileNotInit;
  PgResult r;
  if (Status st =
          session_->Run(Statement("count"), "SELECT count(*) FROM " + layout_.table, {}, &r))
    return st;
  *n = std::strtoull(r.get(0, 0), nullptr, 10);
  return kOk;
}

Status PgStore::CountRange(size_t k, Val lo, Val hi, uint64_t* n) {
  *n = 0;
  // Without an index, or with both bounds empty, every row counts.
  if (!has_index() || (lo.empty() && hi.empty())) return CountLive(n);
  uint16_t klen = key(k).length;
  Val lo_v = ValHead(lo, klen), hi_v = ValHead(hi, klen);
  // The upper bound is the first key past everything starting with hi, so hi "AB" also counts
  // "ABZ".
  std::string from(lo_v.ptr, lo_v.len), to = hi_v.empty() ? "" : PrefixEnd(hi_v.str());
  std::string kk = KeyColumn(k), where;
  std::vector<const char*> params;
  if (!from.empty()) {
    params.push_back(from.c_str());
    where += kk + " >= $1";
  }
  if (!to.empty()) {
    params.push_back(to.c_str());
    where += (where.empty() ? "" : " AND ") + kk + " < $" + std::to_string(params.size());
  }
  PgResult r;
  if (Status st = session_->Query(
          "SELECT count(*) FROM " + layout_.table + (where.empty() ? "" : " WHERE " + where),
          params, &r))
    return st;
  *n = std::strtoull(r.get(0, 0), nullptr, 10);
  return kOk;
}

Status PgStore::ReadRecord(RecordId id, char* rec, bool* live) {
  *live = false;
  if (!open_) return kFileNotInit;
  std::string id_text = std::to_string(id);
  PgResult r;
  if (Status st = session_->Run(
          Statement("get"),
          "SELECT " + layout_.select + " FROM " + layout_.table + " WHERE orv_id = $1",
          {id_text.c_str()}, &r))
    return st;
  if (r.rows() == 0) return kEndOfFile;
  // A single read must not disturb a walk in progress, so the batch is put aside and restored
  // after this row was parsed and remembered.
  Batch keep = std::move(batch_);
  Status st = Fill(r, kIds, false, 1);
  if (!st) {
    std::memcpy(rec, batch_.recs.data(), record_len_);
    Remember(0);
  }
  batch_ = std::move(keep);
  *live = true;
  return st;
}

Status PgStore::ScanFrom(RecordId from, RecordId* found, char* rec) {
  if (!open_) return kFileNotInit;
  size_t limit = kFirstBatch;
  // Ids in the batch are ascending, so lower_bound finds the first id at or past `from`. This
  // works only while `from` is not before the id the batch's query began at, since rows below it
  // were never fetched.
  if (batch_.k == kIds && batch_.size() && from >= batch_.from) {
    size_t i =
        size_t(std::lower_bound(batch_.ids.begin(), batch_.ids.end(), from) - batch_.ids.begin());
    if (i < batch_.size()) {
      *found = batch_.ids[i];
      std::memcpy(rec, batch_.recs.data() + i * record_len_, record_len_);
      batch_.at = i;
      Remember(i);
      return kOk;
    }
    if (batch_.complete) return kEndOfFile;
    // The batch holds nothing at or past `from`, but more rows exist, so the next query doubles
    // the batch size.
    limit = std::min(batch_.limit * 2, MaxBatch());
  }
  std::string from_text = std::to_string(from);
  if (Status st = Fetch("scan",
                        "SELECT " + layout_.select + " FROM " + layout_.table +
                            " WHERE orv_id >= $1 ORDER BY orv_id LIMIT ",
                        {from_text.c_str()}, kIds, false, limit))
    return st;
  // Set after Fill, which resets it to 0.
  batch_.from = from;
  if (batch_.size() == 0) return kEndOfFile;
  *found = batch_.ids[0];
  std::memcpy(rec, batch_.recs.data(), record_len_);
  Remember(size_t(0));
  return kOk;
}

Status PgStore::Stale(RecordId id, const char* saved, bool* stale) {
  *stale = true;
  Recheck();
  auto known = known_.find(id);
  // For a row whose version is not known, the current bytes are compared with the saved record
  // instead. A row that is gone returns kOk and leaves *stale true.
  if (known == known_.end()) {
    bool live = false;
    Status st = ReadRecord(id, row_.data(), &live);
    if (st == kEndOfFile) return kOk;
    if (st) return st;
    *stale = std::memcmp(row_.data(), saved, record_len_) != 0;
    return kOk;
  }
  std::string id_text = std::to_string(id);
  PgResult r;
  if (Status st = session_->Run(Statement("ver"),
                                "SELECT orv_ver FROM " + layout_.table + " WHERE orv_id = $1",
                                {id_text.c_str()}, &r))
    return st;
  *stale = r.rows() == 0 || std::atoi(r.get(0, 0)) != known->second.ver;
  return kOk;
}

Status PgStore::Writable(const char* rec) {
  if (!open_) return kFileNotInit;
  if (flags_ & kReadOnly) return kPermissionDenied;
  // A first byte equal to kDeletedMark is refused.
  if (rec && rec[0] == kDeletedMark)
    return ErrReport(kDataError, "record starts with ESC"_v, false);
  // Records go to text columns, which cannot hold a zero byte.
  if (rec && std::memchr(rec, 0, record_len_)) {
    ScratchScope scope;
    return ErrReport(
        kDataError,
        ValOf(layout_.name + ": a record with a zero byte cannot be kept in the database"), false);
  }
  return kOk;
}

Status PgStore::Changed(RecordId id) {
  ScratchScope scope;
  return ErrReport(kRecordChanged,
                   ValOf(layout_.name + ": row " + std::to_string(id) +
                         " was changed or deleted by another program"),
                   false);
}

Status PgStore::Version(RecordId id, const char* was, int32_t* ver) {
  Recheck();
  // A known version is trusted as it stands, and the UPDATE or DELETE then checks it against the
  // table.
  auto known = known_.find(id);
  if (known != known_.end()) {
    *ver = known->second.ver;
    return kOk;
  }
  bool live = false;
  // ReadRecord remembers the row it reads, so known_[id] exists below.
  Status st = ReadRecord(id, row_.data(), &live);
  if (st == kEndOfFile) return Changed(id);
  if (st) return st;
  // With `was`, a row that differs from what the caller last saw counts as changed, even though
  // its version is taken fresh.
  if (was && std::memcmp(row_.data(), was, record_len_) != 0) return Changed(id);
  *ver = known_[id].ver;
  return kOk;
}

Status PgStore::InsertRecord(const char* rec, RecordId* id) {
  if (Status st = Writable(rec)) return st;
  session_->Touch();
  // The batch and the last insert are dropped, since the new row may fall inside the batch's
  // range.
  Forget();
  PgRecordToRow(layout_, rec, &values_);
  std::vector<const char*> params;
  std::string cols, marks;
  for (size_t i = 0; i < values_.size(); ++i) {
    params.push_back(values_[i].c_str());
    cols += std::string(i ? ", " : "") +
            (i < layout_.columns.size() ? layout_.columns[i].name : std::string("orv_rest"));
    marks += std::string(i ? ", $" : "$") + std::to_string(i + 1);
  }
  // Per key, whether a record with an equal key is there already (the statement does not
  // see the row it inserts), for the duplicate check that follows an insert.
  std::string equal;
  // The alias n is the inserted row. A row with the same key and a smaller order number exists
  // before it, which the insert's own row cannot match.
  for (size_t k = 0; k < key_count(); ++k) {
    std::string kk = KeyColumn(k), ko = "orv_o" + std::to_string(k + 1);
    equal += ", EXISTS (SELECT 1 FROM " + layout_.table + " e WHERE e." + kk + " = n." + kk +
             " AND e." + ko + " < n." + ko + ")";
  }
  PgResult r;
  if (Status st = session_->Run(Statement("ins"),
                                "INSERT INTO " + layout_.table + " AS n (" + cols + ") VALUES (" +
                                    marks + ") RETURNING " + Returned() + equal,
                                params, &r))
    return st;
  *id = std::strtoull(r.get(0, 0), nullptr, 10);
  session_->Wrote(layout_.name, *id);
  // A pending rollback count is taken in now, before Note, so the next Recheck does not discard
  // the version just noted.
  Recheck();
  Note(r, 0, *id);
  inserted_.id = *id;
  inserted_.equal.resize(key_count());
  for (size_t k = 0; k < key_count(); ++k)
    inserted_.equal[k] = r.get(0, int(2 + key_count() + k))[0] == 't';
  return kOk;
}

Status PgStore::EqualBefore(size_t k, RecordId id, const KeyPlace& place, bool* equal) {
  // Only the record inserted last has a precomputed answer; Forget clears it on any other write or
  // sync.
  if (id == inserted_.id && k < inserted_.equal.size()) {
    *equal = inserted_.equal[k];
    return kOk;
  }
  return Storage::EqualBefore(k, id, place, equal);
}

Status PgStore::UpdateRecord(RecordId id, const char* rec, const char* was) {
  if (Status st = Writable(rec)) return st;
  session_->Touch();
  int32_t ver = 0;
  if (Status st = Version(id, was, &ver)) return st;
  Forget();
  PgRecordToRow(layout_, rec, &values_);
  std::string id_text = std::to_string(id), ver_text = std::to_string(ver), sets;
  // $1 is the id and $2 the version, so record values start at $3. With 3 values and 2 keys, the
  // key flags are $6 and $7.
  std::vector<const char*> params = {id_text.c_str(), ver_text.c_str()};
  for (size_t i = 0; i < values_.size(); ++i) {
    params.push_back(values_[i].c_str());
    sets += (i < layout_.columns.size() ? layout_.columns[i].name : std::string("orv_rest")) +
            " = $" + std::to_string(params.size()) + ", ";
  }
  // A key that changes takes the next order number, so the record goes after the records
  // that had its new key already (the old record is the one the version check passed).
  std::vector<char> a, b;
  for (size_t k = 0; k < key_count(); ++k) {
    a.resize(key(k).length);
    b.resize(key(k).length);
    MakeKey(key(k), rec, a.data());
    if (was) MakeKey(key(k), was, b.data());
    // Without `was` every key counts as changed and takes a new order number.
    params.push_back(!was || a != b ? "t" : "f");
    std::string ko = "orv_o" + std::to_string(k + 1);
    sets += ko + " = CASE WHEN $" + std::to_string(params.size()) + "::boolean THEN nextval('" +
            layout_.sequence + "') ELSE " + ko + " END, ";
  }
  PgResult r;
  if (Status st = session_->Run(Statement("upd"),
                                "UPDATE " + layout_.table + " SET " + sets +
                                    "orv_ver = orv_ver WHERE orv_id = $1 AND orv_ver = $2 "
                                    "RETURNING " +
                                    Returned(),
                                params, &r))
    return st;
  // No row matched the id together with the version: the row was deleted or written by someone
  // else since, and its version is dropped.
  if (r.rows() == 0) {
    known_.erase(id);
    return Changed(id);
  }
  session_->Wrote(layout_.name, id);
  Note(r, 0, id);
  return kOk;
}

Status PgStore::DeleteRecord(RecordId id, const char* was) {
  if (Status st = Writable(nullptr)) return st;
  session_->Touch();
  int32_t ver = 0;
  if (Status st = Version(id, was, &ver)) return st;
  Forget();
  std::string id_text = std::to_string(id), ver_text = std::to_string(ver);
  PgResult r;
  if (Status st = session_->Run(
          Statement("del"),
          "DELETE FROM " + layout_.table + " WHERE orv_id = $1 AND orv_ver = $2 RETURNING orv_id",
          {id_text.c_str(), ver_text.c_str()}, &r))
    return st;
  // Forgotten whether or not a row was deleted; either way the version no longer holds.
  known_.erase(id);
  if (r.rows() == 0) return Changed(id);
  session_->Wrote(layout_.name, id);
  return kOk;
}

Status PgStore::SyncBegin(bool, bool* reloaded) {
  *reloaded = false;
  // Other programs' changes are seen from here on.
  Forget();
  // Takes the save's turn on the lock key of this table, held to the end of the transaction.
  if (open_) session_->Turn(PgLockKey(layout_.name));
  return kOk;
}

}  // namespace orv
