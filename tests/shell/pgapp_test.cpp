// The real orvale and orvale-db on the demo application with its data files kept as tables of
// a PostgreSQL database (a throwaway cluster, reached over TCP loopback as from another
// machine): the database options of the command line choose the database and never see a
// password, the demo's batch job gives the same results as on files, and `orvale-db migrate`
// copies the data files into a database and back without changing a record.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/orvale_run.h"
#include "support/pg_cluster.h"

namespace {

namespace fs = std::filesystem;

using orv::PgCluster;
using orv::test::Outcome;
using orv::test::ReadFile;
using orv::test::RunOrvale;

// The demo's batch job, in its order.
const char* const kBatch[] = {"SEED.PRX", "BALANCES.PRX", "EXPORT.PRX", "PRICES.PRX", "STATS.PRX"};
// What it writes into the working folder besides the data files.
const char* const kOutputs[] = {"balances.txt", "customers.csv", "prices.txt", "itemstats.txt"};
// The demo's data files with their number of keys.
const std::pair<const char*, int> kDemoFiles[] = {{"customers", 2}, {"items", 2}, {"invoices", 1}};

class PgAppTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cluster_ = new PgCluster;
    if (!cluster_->Start(&why_)) {
      delete cluster_;
      cluster_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete cluster_;
    cluster_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(cluster_, nullptr) << "the test cluster did not start: " << why_;
    std::string tmpl = (fs::temp_directory_path() / "orvale-pgapp-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
  }
  void TearDown() override { fs::remove_all(root_); }

  // A copy of the demo application named `name`, its working folder without data.
  fs::path App(const std::string& name) {
    fs::path app = root_ / name;
    fs::copy(fs::path(ORVALE_SOURCE_DIR) / "apps/demo", app, fs::copy_options::recursive);
    for (const auto& e : fs::directory_iterator(app / "datas"))
      if (e.path().filename().string().rfind("QX_LANG_", 0) != 0) fs::remove_all(e.path());
    return app;
  }
  // A new empty database of the cluster (owned by `owner`).
  std::string NewDatabase(const std::string& owner = "postgres") {
    std::string name = "app" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
    EXPECT_TRUE(cluster_->Psql("postgres", "CREATE DATABASE " + name + " OWNER " + owner));
    return name;
  }
  static std::string Host() { return "127.0.0.1:" + std::to_string(cluster_->port()); }
  // The command-line options that name database `db` (quoted: names keep their case).
  static std::vector<std::string> DatabaseOptions(const std::string& db,
                                                  const std::string& user = "postgres") {
    return {"/HOST:'" + Host() + "'", "/DATABASE:'" + db + "'", "/USER:'" + user + "'"};
  }
  // Runs orvale on `app` with the options.
  static Outcome Orvale(const fs::path& app, std::vector<std::string> options,
                        const char* script = nullptr) {
    options.insert(options.begin(), {"/APNAME:DE", "/DPATH:" + (app / "data").string()});
    return RunOrvale(app / "datas", options, nullptr, script);
  }
  // Runs orvale-db on `app` (on database `db` when one is named): what it printed to
  // standard output; its exit code goes to *rc and its standard error to *errors.
  std::string Db(const fs::path& app, const std::string& db, const std::string& args,
                 int* rc = nullptr, std::string* errors = nullptr) {
    fs::path err = root_ / "db.stderr";
    std::string cmd = std::string(ORVALE_DB) + " --app '" + app.string() + "' --prefix DE ";
    if (!db.empty()) cmd += "--host " + Host() + " --database " + db + " --user postgres ";
    cmd += args + " 2>'" + err.string() + "'";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int status = p ? pclose(p) : -1;
    if (rc) *rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (errors) *errors = ReadFile(err);
    return out;
  }
  // Every data file of the demo dumped in the order of each of its keys.
  std::string Dumps(const fs::path& app, const std::string& db) {
    std::string all;
    for (const auto& [file, keys] : kDemoFiles)
      for (int k = 1; k <= keys; ++k) {
        int rc = -1;
        std::string what = std::string(file) + " --key " + std::to_string(k);
        std::string dump = Db(app, db, "dump " + what, &rc);
        EXPECT_EQ(rc, 0) << what << (db.empty() ? " on files" : " on " + db);
        all += "== " + what + "\n" + dump;
      }
    return all;
  }
  // Runs the batch job on `app`: every procedure ends well and reports nothing.
  void RunBatch(const fs::path& app, const std::vector<std::string>& options) {
    for (const char* procedure : kBatch) {
      std::vector<std::string> args = options;
      args.push_back(std::string("/RUN:'PrcExec ") + procedure + "'");
      Outcome run = Orvale(app, args);
      EXPECT_EQ(run.exit_code, 0) << procedure << "\n" << run.errors;
      EXPECT_EQ(run.errors, "") << procedure;
    }
  }
  // The rows of a table of database `db`, as psql counts them.
  static std::string Rows(const std::string& db, const std::string& table) {
    std::string out;
    if (!cluster_->Psql(db, "SELECT count(*) FROM " + table, &out)) return "<" + out + ">";
    return out.substr(0, out.find('\n'));
  }

  static PgCluster* cluster_;
  static std::string why_;
  fs::path root_;
  static int databases_;
};

PgCluster* PgAppTest::cluster_ = nullptr;
std::string PgAppTest::why_;
int PgAppTest::databases_ = 0;

// Sets an environment variable (or unsets it, given null) until the object goes.
class EnvSet {
 public:
  EnvSet(const char* name, const char* value) : name_(name) {
    const char* was = getenv(name);
    had_ = was != nullptr;
    if (had_) was_ = was;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~EnvSet() { had_ ? setenv(name_, was_.c_str(), 1) : unsetenv(name_); }
  EnvSet(const EnvSet&) = delete;
  EnvSet& operator=(const EnvSet&) = delete;

 private:
  const char* name_;
  std::string was_;
  bool had_ = false;
};

TEST_F(PgAppTest, TheDatabaseOptionsChooseTheDatabaseAndThePasswordStaysSecret) {
  const std::string secret = "Pw9xSecretQ";
  ASSERT_TRUE(cluster_->AddPasswordUser("clerk", secret));
  std::string db = NewDatabase("clerk");
  fs::path app = App("Shop");
  std::ofstream(app / "data/KEYS.PRX", std::ios::binary)
      << "SYSTEM 'echo \"%DATABASE_HOST%|%DATABASE_DBNAME%|%DATABASE_USER%|%DATABASE_PASSW%\" "
         "> keys.txt'\r\n";
  // No ~/.pgpass, no service file: the password comes from PGPASSWORD alone.
  EnvSet home("HOME", root_.c_str()), service("PGSERVICEFILE", nullptr),
      passfile("PGPASSFILE", nullptr);
  auto password = std::make_unique<EnvSet>("PGPASSWORD", secret.c_str());
  fs::path script = root_ / "session.script";
  std::ofstream(script) << "key F10\n";
  std::vector<std::string> options = DatabaseOptions(db, "clerk");
  options.push_back("/TRACE:17");
  std::string seen;  // everything the runs told
  auto run = [&](const std::string& task, const char* session = nullptr) {
    std::vector<std::string> args = options;
    if (!task.empty()) args.push_back("/RUN:'" + task + "'");
    Outcome o = Orvale(app, args, session);
    seen += o.errors;
    return o;
  };

  Outcome seed = run("PrcExec SEED.PRX");
  EXPECT_EQ(seed.exit_code, 0) << seed.errors;
  // The records went into the database's tables; the working folder got no data file.
  EXPECT_EQ(Rows(db, "customers"), "3");
  EXPECT_EQ(Rows(db, "invoices"), "5");
  EXPECT_FALSE(fs::exists(app / "datas/customers.FD"));
  // The options filled fields 1 to 3 of settings item 11, as the settings keys read them.
  EXPECT_EQ(run("PrcExec KEYS.PRX").exit_code, 0);
  EXPECT_EQ(ReadFile(app / "datas/keys.txt"), Host() + "|" + db + "|clerk|\n");
  // The main window's title names the database (the screen is shown when the script ends).
  Outcome shown = run("", script.c_str());
  EXPECT_EQ(shown.exit_code, 129);
  EXPECT_NE(shown.errors.find("  |  " + db + " datas |"), std::string::npos) << shown.errors;

  // Without the password (the option PASSW is never read) the database is not reached: a
  // clear error, and still no data file.
  password.reset();
  EnvSet no_password("PGPASSWORD", nullptr);
  options.push_back("/PASSW:'" + secret + "'");
  Outcome refused = run("PrcExec SEED.PRX");
  EXPECT_GE(refused.exit_code, 128);
  EXPECT_NE(refused.errors.find("cannot connect to the database " + db), std::string::npos)
      << refused.errors;
  EXPECT_FALSE(fs::exists(app / "datas/customers.FD"));

  // The password appears nowhere: not in what the runs showed, not in any file they wrote.
  EXPECT_EQ(seen.find(secret), std::string::npos) << seen;
  for (const auto& e : fs::recursive_directory_iterator(app))
    if (e.is_regular_file()) {
      EXPECT_EQ(ReadFile(e.path()).find(secret), std::string::npos) << e.path();
    }

  // The host LOCAL keeps the files, with the same database and user named.
  options = DatabaseOptions(db, "clerk");
  options[0] = "/HOST:LOCAL";
  Outcome local = run("PrcExec SEED.PRX");
  EXPECT_EQ(local.exit_code, 0) << local.errors;
  EXPECT_GT(fs::file_size(app / "datas/customers.FD"), 0u);
  EXPECT_EQ(Rows(db, "customers"), "3");
}

// The settings files evaluated at opening are the ones named after the host, the database
// and the user the options give, on the database and on files alike.
TEST_F(PgAppTest, TheSettingsFilesFollowTheDatabaseOptions) {
  std::string db = NewDatabase();
  fs::path app = App("Sets");
  auto put = [&](const std::string& name, const std::string& text) {
    std::ofstream(app / "data" / name, std::ios::binary) << text;
  };
  put("SETS.PRX", "R=WRITE('sets.txt';-1;ORDER$+.lf$)\r\n");
  // Per host, per host and database, per user, fixed per database; in that order.
  put("DEPARINI." + Host() + ".DAT", "ORDER$='host'\r\n");
  put("DECLCUSR." + Host() + "." + db + ".DAT", "ORDER$=ORDER$+',db'\r\n");
  put("DECLCUSR." + Host() + "." + db + ".postgres.DAT", "ORDER$=ORDER$+',user'\r\n");
  put("DECLCFIX." + Host() + "." + db + ".DAT", "ORDER$=ORDER$+',fix'\r\nN=1\r\n");
  put("DEPARINI.LOCAL.DAT", "ORDER$='local'\r\n");
  put("DEPARINI..DAT", "ORDER$='files'\r\n");
  struct Case {
    std::vector<std::string> options;
    const char* order;
  } cases[] = {
      {DatabaseOptions(db), "host,db,user,fix"},
      {{"/HOST:local", "/DATABASE:'" + db + "'"}, "local"},  // unquoted: upper case
      {{}, "files"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.push_back("/RUN:'PrcExec SETS.PRX'");
    fs::remove(app / "datas/sets.txt");
    Outcome run = Orvale(app, args);
    EXPECT_EQ(run.exit_code, 0) << c.order << "\n" << run.errors;
    EXPECT_EQ(ReadFile(app / "datas/sets.txt"), std::string(c.order) + "\r\n");
  }
  // A settings file that fails stops the opening with a message naming it.
  put("DEPARINI..DAT", "ORDER$=(\r\n");
  Outcome failed = Orvale(app, {"/RUN:'PrcExec SETS.PRX'"});
  EXPECT_GE(failed.exit_code, 128);
  EXPECT_NE(failed.errors.find("DEPARINI..DAT"), std::string::npos) << failed.errors;
}

TEST_F(PgAppTest, TheDemoBatchGivesTheSameResultsOnFilesAndOnTheDatabase) {
  fs::path files = App("files"), onpg = App("pg");
  std::string db = NewDatabase();
  RunBatch(files, {});
  RunBatch(onpg, DatabaseOptions(db));
  for (const char* out : kOutputs) {
    EXPECT_NE(ReadFile(files / "datas" / out), "<missing>") << out;
    EXPECT_EQ(ReadFile(onpg / "datas" / out), ReadFile(files / "datas" / out)) << out;
  }
  // The data stayed in the database; the virtual files of the scans were local and are gone.
  for (const auto& e : fs::directory_iterator(onpg / "datas")) {
    std::string name = e.path().filename().string();
    EXPECT_EQ(ReadFile(e.path()), ReadFile(files / "datas" / name)) << name;
  }
  std::string on_files = Dumps(files, "");
  EXPECT_NE(on_files.find("Castell Supplies"), std::string::npos) << on_files;
  EXPECT_EQ(Dumps(onpg, db), on_files);
}

TEST_F(PgAppTest, MigrateCopiesTheDemoIntoADatabaseAndBackUnchanged) {
  fs::path app = App("demo");
  RunBatch(app, {});
  std::string before = Dumps(app, "");
  std::string db = NewDatabase();
  int rc = -1;
  std::string progress;
  std::string said = Db(app, db, "migrate to", &rc, &progress);
  ASSERT_EQ(rc, 0) << said << progress;
  EXPECT_NE(said.find("invoices: 5 records copied"), std::string::npos) << said;
  EXPECT_NE(progress.find("orvale-db: invoices: 5 of 5 records"), std::string::npos) << progress;
  EXPECT_EQ(Dumps(app, db), before);
  // A target that holds records is refused, and keeps what it holds.
  said = Db(app, db, "migrate to items", &rc, &progress);
  EXPECT_EQ(rc, 3) << said;
  EXPECT_NE(progress.find("items: the target already holds records"), std::string::npos)
      << progress;
  EXPECT_EQ(Dumps(app, db), before);

  // Back into the empty files of another copy: the same records, and sound files.
  fs::path back = App("back");
  said = Db(back, db, "migrate from", &rc, &progress);
  ASSERT_EQ(rc, 0) << said << progress;
  EXPECT_EQ(Dumps(back, ""), before);
  said = Db(back, "", "check", &rc);
  EXPECT_EQ(rc, 0) << said;
}

}  // namespace
