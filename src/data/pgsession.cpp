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
  waiting_.clear();
  tx_ = false;
  begun_ = false;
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
    Drop();
  }
  if (conn_ && PQstatus(conn_) == CONNECTION_OK) return kOk;
  // A connection lost inside a transaction fails the transaction: the group's end rolls it
  // back (the server already did) and the next group connects again.
  if (begun_) return Fail(kNetworkError, "the connection to the database was lost");
  // A transaction whose beginning still waits has sent nothing: it begins on the new
  // connection.
  std::vector<std::string> waiting = std::move(waiting_);
  std::unordered_set<int32_t> turns = std::move(turns_);
  bool tx = tx_;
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
  Status st = kOk;
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
    st = Fail(kNetworkError, "cannot connect to the database " + name_.name + " on " + name_.host);
    Drop();
  } else {
    // Reads in key order walk the key's index. A planner that misjudges a table (one just
    // filled, not analysed yet) would otherwise sort the whole table for every batch. The
    // penalty that keeps sorts out makes every plan that still sorts (a catalogue query)
    // look costly enough to be compiled to machine code first, which takes a fifth of a
    // second each time and never pays off for the few rows the engine asks for: no
    // compiling.
    ++round_trips_;
    if ((st = Check(PQexec(conn_, "SET enable_sort = off; SET jit = off"), "SET", nullptr))) Drop();
  }
  waiting_ = std::move(waiting);
  turns_ = std::move(turns);
  tx_ = tx;
  return st;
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
  // The waiting commands go first, in the same round trip.
  std::string text;
  for (const std::string& w : waiting_) text += w + "; ";
  if (!waiting_.empty()) begun_ = true;
  waiting_.clear();
  ++round_trips_;
  return Check(PQexec(conn_, (text + sql).c_str()), sql.substr(0, 60), nullptr);
}

Status PgSession::Run(const std::string& name, const std::string& sql,
                      const std::vector<const char*>& params, PgResult* out) {
  if (Status st = Connect()) return st;
  // A statement's preparation goes with its first run.
  if (!waiting_.empty() || !prepared_.count(name)) return Pipeline(name, sql, params, out);
  ++round_trips_;
  return Check(
      PQexecPrepared(conn_, name.c_str(), int(params.size()), params.data(), nullptr, nullptr, 0),
      name, out);
}

Status PgSession::Query(const std::string& sql, const std::vector<const char*>& params,
                        PgResult* out) {
  if (Status st = Connect()) return st;
  if (!waiting_.empty()) return Pipeline("", sql, params, out);
  ++round_trips_;
  return Check(PQexecParams(conn_, sql.c_str(), int(params.size()), nullptr, params.data(), nullptr,
                            nullptr, 0),
               sql.substr(0, 60), out);
}

void PgSession::PipelineResult(const std::string& what, Status* first, PgResult* out) {
  pg_result* r = PQgetResult(conn_);
  // A statement's results end with a null.
  if (r)
    while (pg_result* more = PQgetResult(conn_)) PQclear(more);
  // What follows a failure was not run (the server answers "aborted").
  if (*first) {
    if (r) PQclear(r);
    return;
  }
  *first = Check(r, what, out);
}

Status PgSession::Pipeline(const std::string& name, const std::string& sql,
                           const std::vector<const char*>& params, PgResult* out) {
  std::vector<std::string> waiting = std::move(waiting_);
  waiting_.clear();
  if (!waiting.empty()) begun_ = true;
  ++round_trips_;
  bool prepare = !name.empty() && !prepared_.count(name);
  int n = int(params.size());
  bool sent = PQenterPipelineMode(conn_) == 1;
  for (const std::string& w : waiting)
    sent = sent && PQsendQueryParams(conn_, w.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
  if (prepare) sent = sent && PQsendPrepare(conn_, name.c_str(), sql.c_str(), n, nullptr);
  if (name.empty())
    sent = sent &&
           PQsendQueryParams(conn_, sql.c_str(), n, nullptr, params.data(), nullptr, nullptr, 0);
  else
    sent = sent && PQsendQueryPrepared(conn_, name.c_str(), n, params.data(), nullptr, nullptr, 0);
  sent = sent && PQpipelineSync(conn_);
  Status first = kOk;
  if (sent) {
    for (const std::string& w : waiting) PipelineResult(w.substr(0, 60), &first, nullptr);
    if (prepare) {
      PipelineResult("prepare " + name, &first, nullptr);
      if (!first) prepared_.insert(name);
    }
    PipelineResult(name.empty() ? sql.substr(0, 60) : name, &first, out);
    PgResult sync(PQgetResult(conn_));
    sent = PQresultStatus(sync.get()) == PGRES_PIPELINE_SYNC && PQexitPipelineMode(conn_) == 1;
  }
  if (sent) return first;
  // A pipeline that could not be sent or read to its end leaves the connection unusable:
  // the transaction it was part of fails, and the next one connects again.
  if (!first || first == kSqlError)
    first = Fail(kNetworkError, "the exchange with the database broke off");
  if (pid_ == getpid()) PQfinish(conn_);
  conn_ = nullptr;
  prepared_.clear();
  return first;
}

void PgSession::Touch() {
  if (tx_ || !g_data.group) return;
  waiting_.push_back("BEGIN");
  tx_ = true;
  begun_ = false;
  g_data.group->Join(this);
}

void PgSession::Turn(int32_t key) {
  if (!g_data.group || turns_.count(key)) return;
  Touch();
  waiting_.push_back("SELECT pg_advisory_xact_lock(" + std::to_string(kPgLockTurn) + ", " +
                     std::to_string(key) + ")");
  turns_.insert(key);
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
  waiting_.clear();
  // A transaction that never reached the server has nothing to commit.
  if (!begun_) return kOk;
  begun_ = false;
  ++round_trips_;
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
  turns_.clear();
  waiting_.clear();
  if (!begun_) return;
  begun_ = false;
  ++rollbacks_;
  for (const auto& w : written_) {
    ScratchScope scope;
    DataLog(ValOf(w.first + ": " + std::to_string(w.second.size()) +
                  " record(s) put back as they were before the failed save (transaction rolled "
                  "back)"));
  }
  written_.clear();
  // A lost connection has rolled back already.
  if (conn_ && PQstatus(conn_) == CONNECTION_OK) {
    ++round_trips_;
    PgResult discard(PQexec(conn_, "ROLLBACK"));
  }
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
