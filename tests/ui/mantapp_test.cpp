// The real orvale on the demo application's maintenance windows, driven by a scripted person
// through ORVALE_SCRIPT; the data files are read back with orvale-db.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/orvale_run.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

class MantAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "orvale-mant-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    fs::create_directories(root / "DE" / "data");
    fs::copy(fs::path(ORVALE_SOURCE_DIR) / "apps/demo/data", root / "DE" / "data",
             fs::copy_options::recursive);
    datas = root / "DE" / "datas";
    fs::create_directories(datas);
    test::Outcome seed = test::RunOrvale(
        datas, {"/APNAME:DE", "/DPATH:../data", "/RUN:'PrcExec SEED.PRX'"}, nullptr, nullptr);
    ASSERT_EQ(seed.exit_code, 0) << seed.errors;
  }
  void TearDown() override { fs::remove_all(root); }
  test::Outcome Run(const std::string& task, const std::string& script) {
    std::ofstream(datas / "input.txt", std::ios::binary) << task << "\r\n";
    std::ofstream(datas / "script.txt", std::ios::binary) << script;
    std::string script_path = (datas / "script.txt").string();
    return test::RunOrvale(datas, {"/APNAME:DE", "/DPATH:../data", "/INPUT:input.txt"}, nullptr,
                           script_path.c_str());
  }
  std::string Dump(const char* file) {
    std::string out = (root / "dump.txt").string();
    std::string cmd = std::string(ORVALE_DB) + " --app " + (root / "DE").string() +
                      " --prefix DE dump " + file + " > " + out + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return test::ReadFile(out);
  }

  fs::path root, datas;
};

// The window opens in search mode; DEL answered No keeps the record; Esc in search mode
// closes the window; the main window then closes on Esc and Yes.
TEST_F(MantAppTest, DeleteAnsweredNoKeepsTheRecord) {
  std::string before = Dump("1");
  test::Outcome run =
      Run("MantMain CUST,1,64,9,1", "click 3010\nanswer no\nkey Esc\nkey Esc\nanswer yes\n");
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(run.errors.find("\"\xc2\xbf"
                            "Anular Registro(s)?\" [Yes/No] -> No"),
            std::string::npos)
      << run.errors;
  EXPECT_EQ(Dump("1"), before);
}

}  // namespace
}  // namespace orv
