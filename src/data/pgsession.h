// The connection to the PostgreSQL database an application keeps its data files in.
//
// One session per program: every table of the application is reached through it, so that
// a save group that writes several files is one transaction. Statements are prepared on
// first use and kept for the session. The beginning of a transaction and the turns it
// takes are not sent on their own: they wait for the next statement and go with it in one
// pipeline, so that a save costs a round trip for its writes and one for its commit. Texts travel
// in LATIN1, so that every byte of a record is one character of the database and comes back as the
// same byte; in the "C" collation their order is the order of those bytes. Passwords come only from
// libpq's own sources (PGPASSWORD, ~/.pgpass, a service file).
#ifndef ORVALE_DATA_PGSESSION_H
#define ORVALE_DATA_PGSESSION_H

#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/val.h"
#include "data/savegroup.h"

struct pg_conn;
struct pg_result;

namespace orv {

// The database an application uses: fields 1 to 3 of application-settings item 11. A host
// that is empty or LOCAL means the application keeps its files. A host that starts with
// '/' is the folder of the server's Unix socket; "name:port" names a port.
struct DatabaseName {
  std::string host, name, user;
  bool local() const;
};

// A result that frees itself.
class PgResult {
 public:
  PgResult() = default;
  explicit PgResult(pg_result* r) : r_(r) {}
  ~PgResult();
  PgResult(PgResult&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
  PgResult& operator=(PgResult&& o) noexcept;
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  int rows() const;
  const char* get(int row, int col) const;
  int length(int row, int col) const;
  pg_result* get() const { return r_; }

 private:
  pg_result* r_ = nullptr;
};

class PgSession final : public GroupMember {
 public:
  explicit PgSession(DatabaseName name) : name_(std::move(name)) {}
  ~PgSession();
  PgSession(const PgSession&) = delete;
  PgSession& operator=(const PgSession&) = delete;

  const DatabaseName& name() const { return name_; }
  // Connects when not connected yet (or after the connection was lost outside a
  // transaction). 139 with libpq's message when the server cannot be reached.
  Status Connect();
  // Runs a plain command (no parameters, no rows wanted).
  Status Exec(const std::string& sql);
  // Runs statement `sql` with text parameters, prepared on first use under `name`; *out gets
  // the rows. 162 with the server's message on failure.
  Status Run(const std::string& name, const std::string& sql,
             const std::vector<const char*>& params, PgResult* out);
  // The same without preparing: for statements run once.
  Status Query(const std::string& sql, const std::vector<const char*>& params, PgResult* out);

  // Within a save group: the group's transaction begins (once; sent with the next
  // statement) and this session joins it. Outside one: nothing, and each statement is its
  // own transaction.
  void Touch();
  bool in_transaction() const { return tx_; }
  // How many transactions were rolled back so far (what was read in them may be gone).
  uint64_t rollbacks() const { return rollbacks_; }
  // Within a save group: takes the turn `key` (a lock held to the end of the transaction)
  // once per transaction, so that programs change a table in turn as they do a file. The
  // lock is taken before the next statement runs, in the same round trip.
  void Turn(int32_t key);
  // The exchanges with the server so far (each a round trip).
  uint64_t round_trips() const { return round_trips_; }

  // A write of row `id` of `table` in the transaction, for the log of a rollback.
  void Wrote(const std::string& table, uint64_t id);

  // GroupMember.
  Status GroupCommit() override;
  void GroupRollback() override;

  // Reports a failure of the session with libpq's message: "what: message".
  Status Fail(Status st, const std::string& what);

 private:
  Status Check(pg_result* r, const std::string& what, PgResult* out);
  // Runs a statement (prepared under `name` unless that is empty; prepared first when it
  // is new) after the commands waiting to be sent, in one pipeline.
  Status Pipeline(const std::string& name, const std::string& sql,
                  const std::vector<const char*>& params, PgResult* out);
  // Reads the result of one statement of a pipeline; the first failure is kept in *first.
  void PipelineResult(const std::string& what, Status* first, PgResult* out);
  void Drop();

  DatabaseName name_;
  pg_conn* conn_ = nullptr;
  int pid_ = 0;  // the process that connected
  std::unordered_set<std::string> prepared_;
  std::unordered_set<int32_t> turns_;
  // Commands (BEGIN, turns) that go to the server with the next statement.
  std::vector<std::string> waiting_;
  // The rows written in the transaction, per table.
  std::vector<std::pair<std::string, std::unordered_set<uint64_t>>> written_;
  bool tx_ = false;
  bool begun_ = false;  // the transaction's BEGIN went to the server
  uint64_t rollbacks_ = 0;
  uint64_t round_trips_ = 0;
};

// The key of a table's advisory locks (a hash of its name; the same in every program).
int32_t PgLockKey(const std::string& table);
// The lock classes: use of a table (shared, or exclusive for exclusive use), the turn of a
// save, and the creation of a table.
inline constexpr int32_t kPgLockUse = 0x4f52;
inline constexpr int32_t kPgLockTurn = 0x4f53;
inline constexpr int32_t kPgLockCreate = 0x4f54;

// The data files are tables of this database from now on (files again for a local name).
// Every data file open is closed first.
void DataUseDatabase(const DatabaseName& name);
// The session of the database the data files use (g_data), connected on first use; null
// (with *st set) when it cannot be reached, or when the application keeps its files.
PgSession* DataDatabase(Status* st);

}  // namespace orv

#endif  // ORVALE_DATA_PGSESSION_H
