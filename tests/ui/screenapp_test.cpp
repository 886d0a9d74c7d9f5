// The real orvale on the screens test application (tests/ui/screenapp): its articles screen
// from ARTIC.PAN and ARTIC.PPN, filled by a scripted person through ORVALE_SCRIPT.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/orvale_run.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

class ScreenAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "orvale-screenapp-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    fs::copy(fs::path(ORVALE_SOURCE_DIR) / "tests/ui/screenapp", root / "TS",
             fs::copy_options::recursive);
    datas = root / "TS" / "datas";
    fs::create_directories(datas);
    // Logical fields as check boxes, then the screen, the INPUT file's last line (a line
    // after it would fill the screen instead of the person); then DUMP.PRX writes a line
    // with the variables and the record buffer of the articles file.
    Write("input.txt", "ExpEval _AUXSTAT=16\r\nAcceptRun ARTIC,1,40,10,1\r\n");
  }
  void TearDown() override { fs::remove_all(root); }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(datas / name, std::ios::binary) << text;
  }
  test::Outcome Run(const std::string& script) {
    Write("script.txt", script);
    std::string script_path = (datas / "script.txt").string();
    return test::RunOrvale(
        datas, {"/APNAME:TS", "/DPATH:../data", "/INPUT:input.txt", "/RUN:'PrcExec DUMP.PRX'"},
        nullptr, script_path.c_str());
  }

  fs::path root, datas;
};

TEST_F(ScreenAppTest, APersonFillsTheArticlesScreen) {
  test::Outcome run =
      Run("type A1\nkey Enter\n"
          "type Widget\nkey Enter\n"
          // A price of 0 is refused: the error names the condition's message and the focus stays.
          "type 0\nkey Enter\nanswer ok\n"
          "key Back\ntype 12.5\nkey Enter\n"
          // The quantity's change counts itself and refreshes the total, and the total the tax.
          "type 4\nkey Enter\n"
          // The check box: the space bar, a click and the space bar again; then "Ok".
          "key Space\nclick 2006\nkey Space\nclick 3100\n");
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(run.errors.find("\"Datos incorrectos: Precio no valido\" [OK] -> OK"),
            std::string::npos)
      << run.errors;
  // Variables from ON_CONFIRM$, the change count, then the record buffer.
  EXPECT_EQ(test::ReadFile(datas / "out.txt"),
            "A1    |Widget              |50|10.5|1|1|A1    |     12.50|     4|       50.00\r\n");
}

TEST_F(ScreenAppTest, EscLeavesTheVariablesAlone) {
  test::Outcome run = Run("type B2\nkey Enter\nkey Esc\nanswer ok\n");
  // The batch stops at the cancelled screen, before DUMP.PRX: 122 is no error of the run.
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(run.errors.find("Cancelado por el usuario"), std::string::npos) << run.errors;
  EXPECT_FALSE(fs::exists(datas / "out.txt"));
}

}  // namespace
}  // namespace orv
