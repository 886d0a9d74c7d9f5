// A throwaway PostgreSQL cluster for tests: initdb and pg_ctl from the distribution's
// postgresql package, run as the `postgres` user (initdb refuses to run as root) in a new
// temporary folder owned by it, listening on a Unix socket in that folder and on a loopback
// port, trusting local connections. Stopped and removed when the object goes. A missing
// tool is a failure, never a skip.
#ifndef ORVALE_TESTS_SUPPORT_PG_CLUSTER_H
#define ORVALE_TESTS_SUPPORT_PG_CLUSTER_H

#include <glob.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace orv {

class PgCluster {
 public:
  PgCluster() = default;
  ~PgCluster() { Stop(); }
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;

  // Starts the cluster (with the server options `extra`, else without syncing anything, which
  // tests do not need); false with the reason in *why.
  bool Start(std::string* why, const std::string& extra = "-F") {
    bin_ = Bin();
    if (bin_.empty()) return Fail(why, "initdb not found under /usr/lib/postgresql/*/bin");
    struct passwd* pw = getpwnam("postgres");
    if (!pw) return Fail(why, "no postgres user");
    char tmpl[] = "/tmp/orvale-pg.XXXXXX";
    if (!mkdtemp(tmpl)) return Fail(why, "mkdtemp");
    dir_ = tmpl;
    if (chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) return Fail(why, "chown " + dir_);
    port_ = FreePort();
    if (!Run(bin_ + "/initdb -D " + dir_ + "/data -A trust -U postgres -E UTF8 --no-sync >" + dir_ +
             "/initdb.log 2>&1"))
      return Fail(why, "initdb failed (see " + dir_ + "/initdb.log)");
    std::string opts = "-k " + dir_ + " -p " + std::to_string(port_) +
                       " -h 127.0.0.1 -c max_connections=200 " + extra;
    if (!Run(bin_ + "/pg_ctl -D " + dir_ + "/data -l " + dir_ + "/server.log -w -o '" + opts +
             "' start >/dev/null"))
      return Fail(why, "pg_ctl start failed (see " + dir_ + "/server.log)");
    started_ = true;
    return true;
  }
  void Stop() {
    if (started_) Run(bin_ + "/pg_ctl -D " + dir_ + "/data -m immediate -w stop >/dev/null 2>&1");
    started_ = false;
    if (!dir_.empty()) std::system(("rm -rf " + dir_).c_str());
    dir_.clear();
  }
  const std::string& socket_dir() const { return dir_; }
  int port() const { return port_; }
  // Runs a psql command against database `db` as postgres; true when it succeeds.
  bool Psql(const std::string& db, const std::string& sql, std::string* out = nullptr) const {
    std::string cmd = bin_ + "/psql -X -q -A -t -h " + dir_ + " -p " + std::to_string(port_) +
                      " -U postgres -d " + db + " -c \"" + sql + "\" 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return false;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    int rc = pclose(p);
    if (out) *out = text;
    return rc == 0;
  }
  bool CreateDatabase(const std::string& name) const {
    return Psql("postgres", "CREATE DATABASE " + name);
  }
  // Adds a login role that must give its password, on the socket and over TCP alike (the
  // cluster trusts everybody else); true when done.
  bool AddPasswordUser(const std::string& user, const std::string& password) const {
    if (!Psql("postgres", "CREATE ROLE " + user + " LOGIN PASSWORD '" + password + "'"))
      return false;
    std::string hba = dir_ + "/data/pg_hba.conf";
    std::string rules =
        "local all " + user + " scram-sha-256\nhost all " + user + " 127.0.0.1/32 scram-sha-256\n";
    FILE* in = std::fopen(hba.c_str(), "rb");
    if (!in) return false;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) rules.append(buf, n);
    std::fclose(in);
    // Rewritten in place, so that the file stays the server's.
    FILE* out = std::fopen(hba.c_str(), "wb");
    if (!out) return false;
    bool written = std::fwrite(rules.data(), 1, rules.size(), out) == rules.size();
    if (std::fclose(out) != 0 || !written) return false;
    if (!Run(bin_ + "/pg_ctl -D " + dir_ + "/data reload >/dev/null")) return false;
    // The server reads the rules again in its own time: done when a login without the
    // password is refused.
    std::string probe = "env -u PGPASSWORD -u PGPASSFILE HOME=/nonexistent " + bin_ +
                        "/psql -w -X -h " + dir_ + " -p " + std::to_string(port_) + " -U " + user +
                        " -d postgres -c '' >/dev/null 2>&1";
    for (int i = 0; i < 500; ++i) {
      if (std::system(probe.c_str()) != 0) return true;
      usleep(10000);
    }
    return false;
  }

 private:
  static bool Fail(std::string* why, const std::string& what) {
    *why = what;
    return false;
  }
  static std::string Bin() {
    glob_t g;
    std::string found;
    if (glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &g) == 0 && g.gl_pathc > 0) {
      found = g.gl_pathv[g.gl_pathc - 1];
      found.resize(found.size() - 7);
    }
    globfree(&g);
    return found;
  }
  static int FreePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port = ntohs(a.sin_port);
    close(s);
    return port;
  }
  // Runs a command as postgres (through runuser when this is the superuser).
  static bool Run(const std::string& cmd) {
    std::string full = getuid() == 0 ? "runuser -u postgres -- sh -c \"" + cmd + "\"" : cmd;
    return std::system(full.c_str()) == 0;
  }

  std::string bin_, dir_;
  int port_ = 0;
  bool started_ = false;
};

}  // namespace orv

#endif  // ORVALE_TESTS_SUPPORT_PG_CLUSTER_H
