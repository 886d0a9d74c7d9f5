// The demo's transfer procedures run by the engine in batch: the customers exported to CSV
// (read back by Python's csv module), the supplier's price list imported, and the item
// statistics accumulated into a virtual file and listed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class DemoTransfers : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/orvale-demo-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::copy(fs::path(ORVALE_SOURCE_DIR) / "apps/demo", dir_ / "demo", fs::copy_options::recursive);
    for (const auto& e : fs::directory_iterator(dir_ / "demo/datas"))
      if (e.path().filename().string().rfind("QX_LANG_", 0) != 0) fs::remove_all(e.path());
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs a procedure of the demo; the engine's exit code.
  int Run(const std::string& procedure) {
    std::string cmd = "cd " + (dir_ / "demo/datas").string() + " && TMPDIR=" + dir_.string() + " " +
                      ORVALE_BIN + " /APNAME:DE /DPATH:../data \"/RUN:'PrcExec " + procedure +
                      "'\" </dev/null >/dev/null 2>&1";
    int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / "demo/datas" / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::string Output(const std::string& cmd) {
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "<failed>";
    std::string out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    return pclose(p) == 0 ? out : "<failed>" + out;
  }

  fs::path dir_;
};

TEST_F(DemoTransfers, ExportImportAndStatistics) {
  for (const char* p : {"SEED.PRX", "EXPORT.PRX", "PRICES.PRX", "STATS.PRX"})
    ASSERT_EQ(Run(p), 0) << p;
  // Python reads the export: a header and one row per customer.
  std::string rows = Output(
      "python3 -c 'import csv,sys\nfor r in csv.reader(open(sys.argv[1], "
      "newline=\"\", encoding=\"cp1252\")): print(\"|\".join(r))' " +
      (dir_ / "demo/datas/customers.csv").string());
  EXPECT_EQ(rows,
            "code|name|address|city|phone|since|balance\n"
            "1|Alvarez Hardware||Madrid||20260101|41.8\n"
            "2|Berg Tools||Zaragoza||20260101|50\n"
            "3|Castell Supplies||Valencia||20260101|100\n");
  EXPECT_EQ(Read("prices.txt"), "Prices changed:   2, items not stocked:   1\r\n");
  std::string items =
      Output(std::string(ORVALE_DB) + " --app " + (dir_ / "demo").string() + " dump items");
  EXPECT_NE(items.find("A1        Bolts, box of 100                             2.65"),
            std::string::npos)
      << items;
  EXPECT_NE(items.find("B2        Nuts, box of 100                               1.8"),
            std::string::npos)
      << items;
  std::string stats = Read("itemstats.txt");
  EXPECT_NE(stats.find("A1              2"), std::string::npos) << stats;
  EXPECT_NE(stats.find("C3              2"), std::string::npos) << stats;
  // The virtual file's temporary files are gone, and every data file is sound.
  for (const auto& e : fs::directory_iterator(dir_)) EXPECT_TRUE(e.is_directory()) << e.path();
  EXPECT_EQ(Output(std::string(ORVALE_DB) + " --app " + (dir_ / "demo").string() + " check"),
            "customers: ok\nitems: ok\ninvoices: ok\n");
}

TEST_F(DemoTransfers, StandardHandles) {
  ASSERT_EQ(Run("SEED.PRX"), 0);
  fs::path data = dir_ / "demo/data";
  std::ofstream(data / "OUT.PRX") << "FILE=1\r\nSTRUCT$='CODE,NAME'\r\nEXPORT 'stdout',48\r\n";
  std::ofstream(data / "IN.PRX") << "FILE=1\r\nSTRUCT$='CODE,NAME'\r\nIMPORT 'stdin',48\r\n";
  std::ofstream(data / "PIPE.PRX") << "FILE=1\r\nEXPORT 'pipe',48\r\n";
  std::string cd = "cd " + (dir_ / "demo/datas").string() + " && ";
  std::string run = cd + ORVALE_BIN + " /APNAME:DE /DPATH:../data \"/RUN:'PrcExec ";
  // The export goes to standard output; an import reads standard input.
  EXPECT_EQ(Output(run + "OUT.PRX'\" </dev/null 2>/dev/null"),
            "1,\"Alvarez Hardware\"\r\n2,\"Berg Tools\"\r\n3,\"Castell Supplies\"\r\n");
  EXPECT_EQ(Output(cd + "printf '7,\"Seven\"\\r\\n' | " + run.substr(cd.size()) +
                   "IN.PRX'\" 2>/dev/null"),
            "");
  EXPECT_NE(Output(run + "OUT.PRX'\" </dev/null 2>/dev/null").find("7,\"Seven\""),
            std::string::npos);
  // "pipe" is standard input, which takes no writes: the export fails.
  EXPECT_EQ(Output(run + "PIPE.PRX'\" </dev/null >/dev/null 2>&1 || echo failed"), "failed\n");
}

}  // namespace
