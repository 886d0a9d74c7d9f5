// Table layouts from the dictionary, and their creation and check.
#include "data/pgschema.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

#include "core/scratch.h"
#include "core/status.h"
#include "data/pgsession.h"

namespace orv {

namespace {

// Lowers ASCII letters one byte at a time. The cast to unsigned char keeps bytes above 127 valid
// input for tolower.
std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Makes a quoted SQL identifier and doubles each quote inside it, so a"b becomes "a""b".
std::string Quote(const std::string& name) {
  std::string out = "\"";
  for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// Where byte i of the record is kept: a column (-1: orv_rest) and the place in it.
struct Owner {
  // Index into l.columns, or -1 for orv_rest. `at` is the byte's place inside that column's text.
  int column = -1;
  uint16_t at = 0;
};

// The whole column when the run covers all of it, or else a 1-based substr. For example, start 2,
// n 3 gives substr(col, 3, 3).
std::string Term(const std::string& col, uint16_t start, uint16_t n, uint16_t col_len) {
  if (start == 0 && n == col_len) return col;
  return "substr(" + col + ", " + std::to_string(start + 1) + ", " + std::to_string(n) + ")";
}

}  // namespace

PgLayout PgLayoutOf(const FileDef& def) {
  PgLayout l;
  l.name = Lower(def.name);
  l.table = Quote(l.name);
  l.record_len = def.record_length;
  // These names are taken up front, so no field can get the name of a fixed column.
  std::set<std::string> used = {"orv_id", "orv_ver", "orv_rest"};
  std::vector<Owner> owner(def.record_length);
  std::vector<bool> covered(def.record_length, false);
  for (const FieldDef& f : def.fields) {
    // Fields of no length, or that reach past the record, get no column, and their bytes fall to
    // orv_rest unless another field covers them.
    if (f.length == 0 || f.end() > def.record_length) continue;
    std::string name = Lower(f.name);
    // A clashing name gets a suffix: a second "cust" becomes cust_2, then cust_3. Names starting
    // with orv_k are renamed too, since those are the key columns.
    for (int n = 2; used.count(name) || name.rfind("orv_k", 0) == 0; ++n)
      name = Lower(f.name) + "_" + std::to_string(n);
    used.insert(name);
    int c = int(l.columns.size());
    l.columns.push_back({Quote(name), f.offset, f.length});
    // Where fields overlap, the first field in dictionary order owns each shared byte. Later
    // fields still get a column, but key expressions read those bytes from the owner.
    for (uint16_t i = 0; i < f.length; ++i) {
      if (covered[f.offset + i]) continue;
      covered[f.offset + i] = true;
      owner[f.offset + i] = {c, i};
    }
  }
  // Bytes that no field covers are packed into orv_rest and merged into runs. For a 10-byte record
  // with fields 0+4 and 6+2, rest is (4,2),(8,2), rest_len is 4, and byte 8 is at place 2.
  for (uint32_t i = 0; i < def.record_length; ++i) {
    if (covered[i]) continue;
    owner[i] = {-1, l.rest_len++};
    if (!l.rest.empty() && l.rest.back().first + l.rest.back().second == i)
      ++l.rest.back().second;
    else
      l.rest.push_back({uint16_t(i), 1});
  }
  // Lists every field, including the skipped ones, and every key part. Check compares this text
  // with the table's comment.
  l.signature = "orvale data file: record " + std::to_string(def.record_length);
  for (const FieldDef& f : def.fields)
    l.signature += "; " + f.name + " " + std::to_string(f.offset) + "+" + std::to_string(f.length);
  for (size_t k = 0; k < def.keys.size(); ++k) {
    std::string expr;
    l.signature += "; key " + std::to_string(k + 1);
    for (const KeyPart& p : def.keys[k].parts) {
      l.signature += " " + std::to_string(p.offset) + "+" + std::to_string(p.length);
      // A key beyond the record is refused when the file opens.
      uint32_t end = std::min<uint32_t>(p.offset + p.length, def.record_length);
      uint32_t i = p.offset;
      while (i < end) {
        Owner o = owner[i];
        uint16_t n = 1;
        while (i + n < end && owner[i + n].column == o.column && owner[i + n].at == o.at + n) ++n;
        std::string col = o.column < 0 ? "orv_rest" : l.columns[size_t(o.column)].name;
        uint16_t len = o.column < 0 ? l.rest_len : l.columns[size_t(o.column)].length;
        expr += (expr.empty() ? "" : " || ") + Term(col, o.at, n, len);
        i += n;
      }
    }
    // A key with no bytes becomes the literal '', so its generated column is still valid SQL.
    l.key_exprs.push_back(expr.empty() ? "''" : expr);
  }
  l.sequence = Quote(l.name + "_order");
  l.select = "orv_id, orv_ver";
  for (size_t k = 0; k < def.keys.size(); ++k) l.select += ", orv_o" + std::to_string(k + 1);
  // orv_id, orv_ver and one orv_o per key come before the fields. With two keys the fields start
  // at index 4.
  l.first_field = 2 + def.keys.size();
  for (const PgLayout::Column& c : l.columns) l.select += ", " + c.name;
  if (l.rest_len) l.select += ", orv_rest";
  return l;
}

// values and lengths follow the stored column order, with orv_rest last when rest_len is set.
// Bytes a short value does not reach stay spaces, and a longer value is cut to the column's
// length.
void PgRowToRecord(const PgLayout& l, const char* const* values, const int* lengths, char* rec) {
  std::memset(rec, ' ', l.record_len);
  size_t v = 0;
  for (const PgLayout::Column& c : l.columns) {
    std::memcpy(rec + c.offset, values[v], std::min<size_t>(size_t(lengths[v]), c.length));
    ++v;
  }
  if (!l.rest_len) return;
  const char* rest = values[v];
  size_t have = size_t(lengths[v]), at = 0;
  for (const auto& run : l.rest) {
    // When orv_rest comes back shorter than rest_len, the runs past its end stay spaces.
    if (at < have) std::memcpy(rec + run.first, rest + at, std::min<size_t>(run.second, have - at));
    at += run.second;
  }
}

// Cuts the record the same way PgRowToRecord puts it together: each field's bytes, then the rest
// runs joined in record order.
void PgRecordToRow(const PgLayout& l, const char* rec, std::vector<std::string>* values) {
  values->resize(l.columns.size() + (l.rest_len ? 1 : 0));
  size_t v = 0;
  for (const PgLayout::Column& c : l.columns) (*values)[v++].assign(rec + c.offset, c.length);
  if (!l.rest_len) return;
  std::string& rest = (*values)[v];
  rest.clear();
  for (const auto& run : l.rest) rest.append(rec + run.first, run.second);
}

namespace {

// The columns the table must have, as information_schema shows them: name, type, length.
struct Expected {
  std::string name, type;
  int length;
};

std::vector<Expected> ExpectedColumns(const PgLayout& l) {
  // The order must match the CREATE TABLE in Create, because Check compares the columns place by
  // place.
  std::vector<Expected> e = {{"orv_id", "bigint", 0}, {"orv_ver", "integer", 0}};
  for (const PgLayout::Column& c : l.columns) {
    std::string bare = c.name.substr(1, c.name.size() - 2);
    e.push_back({bare, "character varying", c.length});
  }
  if (l.rest_len) e.push_back({"orv_rest", "character varying", l.rest_len});
  for (size_t k = 0; k < l.key_exprs.size(); ++k) {
    e.push_back({"orv_k" + std::to_string(k + 1), "text", 0});
    e.push_back({"orv_o" + std::to_string(k + 1), "bigint", 0});
  }
  return e;
}

std::string Describe(const Expected& e) {
  return e.name + " " + e.type + (e.length ? "(" + std::to_string(e.length) + ")" : "");
}

Status Create(PgSession* s, const PgLayout& l) {
  // The sequence comes first because each orv_o column's default calls nextval on it.
  if (Status st = s->Exec("CREATE SEQUENCE IF NOT EXISTS " + l.sequence)) return st;
  std::string sql = "CREATE TABLE " + l.table +
                    " (orv_id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "
                    "orv_ver integer NOT NULL DEFAULT 1";
  for (const PgLayout::Column& c : l.columns)
    sql += ", " + c.name + " varchar(" + std::to_string(c.length) + ") NOT NULL";
  if (l.rest_len) sql += ", orv_rest varchar(" + std::to_string(l.rest_len) + ") NOT NULL";
  // Each key column is a stored generated column. The "C" collation makes its index order the byte
  // order of the key.
  for (size_t k = 0; k < l.key_exprs.size(); ++k)
    sql += ", orv_k" + std::to_string(k + 1) + " text COLLATE \"C\" GENERATED ALWAYS AS (" +
           l.key_exprs[k] + ") STORED, orv_o" + std::to_string(k + 1) +
           " bigint NOT NULL DEFAULT nextval('" + l.sequence + "')";
  sql += ")";
  if (Status st = s->Exec(sql)) return st;
  // Each key gets an index on (key, order), so equal keys are read in the order they got their
  // value.
  for (size_t k = 0; k < l.key_exprs.size(); ++k) {
    std::string n = std::to_string(k + 1);
    std::string index = "\"" + l.name + "_k" + n + "\"";
    if (Status st = s->Exec("CREATE INDEX " + index + " ON " + l.table + " (orv_k" + n + ", orv_o" +
                            n + ")"))
      return st;
  }
  // Every change of a row, by this engine or by any SQL tool, gives it a new version.
  std::string bump = Quote(l.name + "_version");
  if (Status st = s->Exec("CREATE OR REPLACE FUNCTION " + bump +
                          "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN NEW.orv_ver := "
                          "OLD.orv_ver + 1; RETURN NEW; END $$"))
    return st;
  if (Status st = s->Exec("CREATE TRIGGER " + bump + " BEFORE UPDATE ON " + l.table +
                          " FOR EACH ROW EXECUTE FUNCTION " + bump + "()"))
    return st;
  std::string comment;
  // Doubles single quotes so the signature can be used as a string literal.
  for (char c : l.signature) comment += c == '\'' ? std::string("''") : std::string(1, c);
  return s->Exec("COMMENT ON TABLE " + l.table + " IS '" + comment + "'");
}

Status Refused(const PgLayout& l, const std::string& why) {
  ScratchScope scope;
  // The text is cut to 1000 characters before it is reported as a data error.
  return ErrReport(kDataError,
                   ValOf(("table " + l.name + " does not match the dictionary (" + why +
                          "); it is left as it is")
                             .substr(0, 1000)),
                   false);
}

// The table's comment and columns, one row per column (comment, name, type, the length
// of a varchar), in one round trip; no rows when the schema has no table of that name. The
// catalogue is read directly, as every open reads it: information_schema.columns tells the
// same in a view that joins every column of the database, and wants a query of its own.
Status Catalogue(PgSession* s, const PgLayout& l, PgResult* out) {
  // attnum > 0 drops the system columns. The LEFT JOIN still returns one row for a table with no
  // columns. A varchar's atttypmod counts 4 extra bytes, hence the minus 4. format_type gives
  // "character varying", which is the text ExpectedColumns uses.
  return s->Run("orv:columns",
                "SELECT coalesce(obj_description(c.oid, 'pg_class'), ''), coalesce(a.attname, ''), "
                "coalesce(format_type(a.atttypid, NULL), ''), CASE WHEN a.atttypid = "
                "'pg_catalog.varchar'::regtype AND a.atttypmod > 4 THEN a.atttypmod - 4 ELSE 0 END "
                "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace LEFT JOIN "
                "pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                "WHERE c.relname = $1 AND n.nspname = current_schema() ORDER BY a.attnum",
                {l.name.c_str()}, out);
}

Status Check(const PgLayout& l, const PgResult& cols) {
  // A table without columns comes as one row without a name.
  size_t have = cols.rows() == 1 && !*cols.get(0, 1) ? 0 : size_t(cols.rows());
  std::vector<Expected> want = ExpectedColumns(l);
  // Runs to the longer of the two lists. The first missing column, extra column or different
  // column is the one reported.
  for (size_t i = 0; i < want.size() || i < have; ++i) {
    if (i >= have) return Refused(l, "no column " + Describe(want[i]));
    Expected got{cols.get(int(i), 1), cols.get(int(i), 2), std::atoi(cols.get(int(i), 3))};
    if (i >= want.size()) return Refused(l, "column " + got.name + " is not in the dictionary");
    if (got.name != want[i].name || got.type != want[i].type || got.length != want[i].length)
      return Refused(l, "column " + std::to_string(i + 1) + " is " + Describe(got) +
                            ", the dictionary has " + Describe(want[i]));
  }
  // Only checked once the columns match. It catches layouts that differ in offsets or keys but not
  // in column types.
  if (cols.get(0, 0) != l.signature) return Refused(l, "its fields or keys are laid out otherwise");
  return kOk;
}

}  // namespace

Status PgEnsureTable(PgSession* s, const PgLayout& l) {
  // A table is created with its columns and comment in one transaction: one that is there
  // is whole, and is checked without a lock.
  PgResult found;
  if (Status st = Catalogue(s, l, &found)) return st;
  // A table that already exists is checked at once, without taking the lock.
  if (found.rows()) return Check(l, found);
  // The transaction is begun here only when the caller has none. The advisory lock lasts until
  // that transaction ends.
  bool own = !s->in_transaction();
  if (own) {
    if (Status st = s->Exec("BEGIN")) return st;
  }
  // Two programs that open a new table at once: one creates it, the other checks it.
  std::string k1 = std::to_string(kPgLockCreate), k2 = std::to_string(PgLockKey(l.name));
  // A second program blocks here until the first one commits. When it then reads the catalogue
  // again, it finds the table and checks it.
  Status st = s->Query("SELECT pg_advisory_xact_lock($1::int4, $2::int4)", {k1.c_str(), k2.c_str()},
                       nullptr);
  // Each step runs only if the one before it succeeded.
  if (!st) st = Catalogue(s, l, &found);
  if (!st) st = found.rows() == 0 ? Create(s, l) : Check(l, found);
  if (own) {
    // Rolls back after any failure, so a half-made table is not left behind. The COMMIT's own
    // status is kept only when everything before it succeeded.
    Status end = s->Exec(st ? "ROLLBACK" : "COMMIT");
    if (!st) st = end;
  }
  return st;
}

}  // namespace orv
