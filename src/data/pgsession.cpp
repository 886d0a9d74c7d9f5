// The database session: connection, prepared statements, transactions and turns.
#include "data/pgsession.h"

#include <libpq-fe.h>
#include <unistd.h>

#include "core/scratch.h"
#include "core/status.h"
#include "data/datafile.h"
#include "data/state.h"

namespace orv {

bool DatabaseName::local() const {
  std::string h = host;
  for (char& c : h) c = char(std::toupper(static_cast<unsigned char>(c)));
  return h.empty() || h == "LOCAL";
}

PgResult::~PgResult() {
  if (r_) PQclear(r_);
}

PgResult& PgResult::operator=(PgResult&& o) noexcept {
  if (this != &o) {
    if (r_) PQclear(r_);
    r_ = o.r_;
    o.r_ = nullptr;
  }
  return *this;
}

int PgResult::rows() const {
  return r_ ? PQntuples(r_) : 0;
}

const char* PgResult::get(int row, int col) const {
  return PQgetvalue(r_, row, col);
}

int PgResult::length(int row, int col) const {
  return PQgetlength(r_, row, col);
}

PgSession::~PgSession() {
  Drop();
}

void PgSession::Drop() {
  if (conn_ && pid_ == getpid()) PQfinish(conn_);
  conn_ = nullptr;
  prepared_.clear();
  turns_.clear();
  tx_ = false;
}

Status PgSession::Fail(Status st, const std::string& what) {
  std::string msg = conn_ ? PQerrorMessage(conn_) : "";
  while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
  ScratchScope scope;
  std::string text = what + (msg.empty() ? "" : ": " + msg);
  return ErrReport(st, ValOf(text.substr(0, 1000)), false);
}

Status PgSession::Connect() {
  if (conn_ && pid_ != getpid()) {
    // A child of the program that connected: the connection is the parent's, which must
    // not be told to end. This process makes its own.
    conn_ = nullptr;
    prepared_.clear();
    turns_.clear();
    tx_ = false;
  }
  if (conn_ && PQstatus(conn_) == CONNECTION_OK) return kOk;
  // A connection lost inside a transaction fails the transaction: the group's end rolls it
  // back (the server already did) and the next group connects again.
  if (conn_ && tx_) return Fail(kNetworkError, "the connection to the database was lost");
  Drop();
  std::string host = name_.host, port;
  size_t colon = host.rfind(':');
  if (colon != std::string::npos && host.find('/', colon) == std::string::npos) {
    port = host.substr(colon + 1);
    host.resize(colon);
  }
  std::vector<const char*> keys, values;
  auto add = [&](const char* k, const std::string& v) {
    if (v.empty()) return;
    keys.push_back(k);
    values.push_back(v.c_str());
  };
  add("host", host);
  add("port", port);
  add("dbname", name_.name);
  add("user", name_.user);
  const std::string encoding = "LATIN1", application = "orvale";
  add("client_encoding", encoding);
  add("application_name", application);
  keys.push_back(nullptr);
  values.push_back(nullptr);
  conn_ = PQconnectdbParams(keys.data(), values.data(), 0);
  pid_ = getpid();
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
    Status st =
        Fail(kNetworkError, "cannot connect to the database " + name_.name + " on " + name_.host);
    Drop();
    return st;
  }
  return kOk;
}

Status PgSession::Check(pg_result* r, const std::string& what, PgResult* out) {
  PgResult res(r);
  ExecStatusType t = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
  if (t == PGRES_COMMAND_OK || t == PGRES_TUPLES_OK) {
    if (out) *out = std::move(res);
    return kOk;
  }
  std::string msg = r ? PQresultErrorMessage(r) : "";
  if (msg.empty() && conn_) msg = PQerrorMessage(conn_);
  while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
  bool lost = !conn_ || PQstatus(conn_) != CONNECTION_OK;
  ScratchScope scope;
  std::string text = what + ": " + msg;
  return ErrReport(lost ? kNetworkError : kSqlError, ValOf(text.substr(0, 1000)), false);
}

Status PgSession::Exec(const std::string& sql) {
  if (Status st = Connect()) return st;
  return Check(PQexec(conn_, sql.c_str()), sql.substr(0, 60), nullptr);
}

Status PgSession::Run(const std::string& name, const std::string& sql,
                      const std::vector<const char*>& params, PgResult* out) {
  if (Status st = Connect()) return st;
  if (!prepared_.count(name)) {
    if (Status st = Check(PQprepare(conn_, name.c_str(), sql.c_str(), int(params.size()), nullptr),
                          "prepare " + name, nullptr))
      return st;
    prepared_.insert(name);
  }
  return Check(
      PQexecPrepared(conn_, name.c_str(), int(params.size()), params.data(), nullptr, nullptr, 0),
      name, out);
}

Status PgSession::Query(const std::string& sql, const std::vector<const char*>& params,
                        PgResult* out) {
  if (Status st = Connect()) return st;
  return Check(PQexecParams(conn_, sql.c_str(), int(params.size()), nullptr, params.data(), nullptr,
                            nullptr, 0),
               sql.substr(0, 60), out);
}

Status PgSession::Touch() {
  if (tx_ || !g_data.group) return kOk;
  if (Status st = Exec("BEGIN")) return st;
  tx_ = true;
  g_data.group->Join(this);
  return kOk;
}

Status PgSession::Turn(int32_t key) {
  if (!g_data.group) return kOk;
  if (turns_.count(key)) return kOk;
  std::string lock = "SELECT pg_advisory_xact_lock(" + std::to_string(kPgLockTurn) + ", " +
                     std::to_string(key) + ")";
  // The transaction begins with its first turn, in the same round trip.
  if (!tx_) {
    if (Status st = Exec("BEGIN; " + lock)) {
      // Whatever of it ran ends here.
      (void)Exec("ROLLBACK");
      return st;
    }
    tx_ = true;
    g_data.group->Join(this);
  } else if (Status st = Exec(lock)) {
    return st;
  }
  turns_.insert(key);
  return kOk;
}

void PgSession::Wrote(const std::string& table, uint64_t id) {
  if (!tx_) return;
  for (auto& w : written_)
    if (w.first == table) {
      w.second.insert(id);
      return;
    }
  written_.push_back({table, {id}});
}

Status PgSession::GroupCommit() {
  if (!tx_) return kOk;
  tx_ = false;
  turns_.clear();
  written_.clear();
  PgResult done;
  Status st = Check(PQexec(conn_, "COMMIT"), "COMMIT", &done);
  // A transaction that a failed statement stopped answers COMMIT with ROLLBACK.
  if (!st && std::string(PQcmdStatus(done.get())) != "COMMIT")
    st = ErrReport(kSqlError, "the database rolled the save back"_v, false);
  if (st) {
    ++rollbacks_;
    if (conn_ && PQstatus(conn_) == CONNECTION_OK) PgResult discard(PQexec(conn_, "ROLLBACK"));
  }
  return st;
}

void PgSession::GroupRollback() {
  if (!tx_) return;
  tx_ = false;
  ++rollbacks_;
  turns_.clear();
  for (const auto& w : written_) {
    ScratchScope scope;
    DataLog(ValOf(w.first + ": " + std::to_string(w.second.size()) +
                  " record(s) put back as they were before the failed save (transaction rolled "
                  "back)"));
  }
  written_.clear();
  // A lost connection has rolled back already.
  if (conn_ && PQstatus(conn_) == CONNECTION_OK) PgResult discard(PQexec(conn_, "ROLLBACK"));
}

int32_t PgLockKey(const std::string& table) {
  // FNV-1a: the same in every program, whatever its build.
  uint32_t h = 2166136261u;
  for (unsigned char c : table) h = (h ^ c) * 16777619u;
  return int32_t(h);
}

void DataUseDatabase(const DatabaseName& name) {
  DataFilesDrop(0);
  g_data.database.reset();
  if (!name.local()) g_data.database = std::make_unique<PgSession>(name);
}

PgSession* DataDatabase(Status* st) {
  *st = kOk;
  if (!g_data.database) return nullptr;
  if ((*st = g_data.database->Connect())) return nullptr;
  return g_data.database.get();
}

}  // namespace orv
