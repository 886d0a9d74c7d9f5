// The database backend of Storage: a data file as a table (data/pgschema.h) reached through
// the program's session (data/pgsession.h).
//
// Record ids are row ids, which also keep equal keys in the order they were written. Reads
// in key order fetch rows in batches that grow while a walk goes on, so a scan costs one
// round trip per batch, not per record. The check against records changed meanwhile uses
// the row version read with the record. Exclusive use is an advisory lock held while the
// file is open (everybody else holds it shared); the turn of a save is an advisory lock
// held to the end of its transaction.
#ifndef ORVALE_DATA_PGSTORE_H
#define ORVALE_DATA_PGSTORE_H

#include <string>
#include <unordered_map>
#include <vector>

#include "core/status.h"
#include "data/pgschema.h"
#include "data/storage.h"

namespace orv {

class PgSession;
class PgResult;

class PgStore final : public Storage {
 public:
  PgStore(PgSession* session, const FileDef& def);
  ~PgStore() override;

  Status Open(unsigned flags) override;
  Status Flush() override { return kOk; }
  Status Close() override;
  void Abandon() override;
  bool is_open() const override { return open_; }
  bool has_index() const override { return !(flags_ & kNoIndex); }

  Status CountLive(uint64_t* n) override;
  Status CountRange(size_t k, Val lo, Val hi, uint64_t* n) override;
  Status Seek(size_t k, SeekTo to, const KeyPlace& place, SeekHit* hit, char* rec) override;
  Status EqualBefore(size_t k, RecordId id, const KeyPlace& place, bool* equal) override;
  Status KeyRun(size_t k, Val prefix, size_t max, std::vector<RecordId>* ids) override;
  uint64_t OrderOf(size_t k, RecordId id) const override;
  Status ReadRecord(RecordId id, char* rec, bool* live) override;
  Status ScanFrom(RecordId from, RecordId* found, char* rec) override;
  Status Stale(RecordId id, const char* saved, bool* stale) override;
  Status InsertRecord(const char* rec, RecordId* id) override;
  Status UpdateRecord(RecordId id, const char* rec, const char* was) override;
  Status DeleteRecord(RecordId id, const char* was) override;
  Status SyncBegin(bool create, bool* reloaded) override;
  void SyncEnd() override {}

  const PgLayout& layout() const { return layout_; }

 private:
  // Rows fetched ahead: in the order of key k (or of the ids, kIds), one way.
  static constexpr size_t kIds = ~size_t(0);
  struct Batch {
    size_t k = kIds;
    bool backward = false;
    bool complete = false;  // the query ran out: nothing lies beyond the last row
    size_t at = 0;          // the row handed out last
    size_t limit = 0;       // the size the query asked for
    RecordId from = 0;      // in the order of the ids: the id the query started from
    std::vector<RecordId> ids;
    std::vector<int32_t> vers;
    std::vector<uint64_t> orders;  // per row, per key
    std::vector<char> recs, keys;
    size_t size() const { return ids.size(); }
  };

  // The most rows a batch asks for.
  size_t MaxBatch() const;
  Status Writable(const char* rec);
  Status Fill(const PgResult& r, size_t k, bool backward, size_t limit);
  // Hands out row i of the batch.
  Status Deliver(size_t i, SeekHit* hit, char* rec);
  // Runs a read of key k (or kIds) that fills the batch.
  Status Fetch(const std::string& kind, const std::string& sql, std::vector<const char*> params,
               size_t k, bool backward, size_t limit);
  std::string Statement(const std::string& kind) const;
  // What writes return: the id, the version and the orders.
  std::string Returned() const;
  Status Version(RecordId id, const char* was, int32_t* ver);
  Status Changed(RecordId id);
  // Forgets what is known of the rows after the session rolled a transaction back.
  void Recheck();
  void Forget() {
    batch_ = Batch();
    inserted_ = Inserted();
  }

  PgSession* session_;
  PgLayout layout_;
  uint64_t rollbacks_ = 0;  // the session's rollbacks that versions_ has seen
  unsigned flags_ = 0;
  bool open_ = false;
  Batch batch_;
  // Each row as this program last read or wrote it: its version and its order per key.
  struct Known {
    int32_t ver = 0;
    std::vector<uint64_t> orders;
  };
  std::unordered_map<RecordId, Known> known_;
  // Notes a row's version and orders.
  void Remember(RecordId id, int32_t ver, const uint64_t* orders);
  // Notes row i of the batch (handed out to the program).
  void Remember(size_t i);
  // Notes a row's version and orders from columns 1 on of row i of `r` (a write's result).
  void Note(const PgResult& r, int i, RecordId id);
  // The record inserted last, and per key whether a record with an equal key was there
  // before it (the insert finds out in the same statement).
  struct Inserted {
    RecordId id = kNoRecord;
    std::vector<bool> equal;
  };
  Inserted inserted_;
  std::vector<uint64_t> orders_;
  std::vector<char> row_;
  std::vector<std::string> values_;
};

}  // namespace orv

#endif  // ORVALE_DATA_PGSTORE_H
