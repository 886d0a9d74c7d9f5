// Whole interactive sessions of the real orvale, scripted through ORVALE_SCRIPT: the main
// window and its menu, closing, and the application choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/orvale_run.h"

namespace {

namespace fs = std::filesystem;

using orv::test::Outcome;
using orv::test::RunOrvale;

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "orvale-session-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    fs::remove_all(dir_);
    fs::remove(dir_.string() + ".script");
  }
  // Runs orvale in `cwd` (relative to the test folder) with the script's lines.
  Outcome Run(const std::string& cwd, const std::vector<std::string>& args,
              const std::string& script) {
    fs::path file = dir_.string() + ".script";
    std::ofstream(file, std::ios::binary) << script;
    return RunOrvale(dir_ / cwd, args, nullptr, file.c_str());
  }
  std::vector<std::string> Folders(const fs::path& under) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(under))
      if (e.is_directory()) out.push_back(fs::relative(e.path(), under).string());
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path dir_;
};

TEST_F(SessionTest, TheDemoMenuRunsAProcedureAndEscapeAsksBeforeClosing) {
  fs::copy(fs::path(ORVALE_SOURCE_DIR) / "apps/demo", dir_ / "demo", fs::copy_options::recursive);
  fs::create_directories(dir_ / "demo/datas");
  // Procedures > Seed the demo data; Esc asks, No keeps the application open; Esc, Yes ends it.
  Outcome run = Run("demo/datas", {"/APNAME:DE", "/DPATH:" + (dir_ / "demo/data").string()},
                    "menu 1506\nkey Esc\nanswer no\nkey Esc\nanswer yes\n");
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_GT(fs::file_size(dir_ / "demo/datas/customers.FD"), 0u) << run.errors;
  EXPECT_GT(fs::file_size(dir_ / "demo/datas/invoices.FD"), 0u);
  // The demo speaks English; the question tells what is open.
  const std::string asked =
      "\"Remember your backups\\nDo you want to close the application? (0 Screens, 1 Windows)\" "
      "[Yes/No] -> ";
  EXPECT_NE(run.errors.find(asked + "No"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find(asked + "Yes"), std::string::npos) << run.errors;
}

TEST_F(SessionTest, AScriptThatRunsOutStopsTheRunAndShowsTheScreen) {
  fs::create_directories(dir_ / "GE");
  std::ofstream(dir_ / "GE/GEDICC.DAT") << "";
  Outcome run = Run("GE", {"/APNAME:GE"}, "key F10\n");
  EXPECT_EQ(run.exit_code, 129);
  EXPECT_NE(run.errors.find("the input script is exhausted"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("Orvale Business Runtime"), std::string::npos) << run.errors;
}

TEST_F(SessionTest, TheApplicationChoiceOpensAChosenOrNewApplication) {
  fs::path apps = dir_ / "apps";
  for (const char* app : {"DEMO/data/DEDICC.DAT", "SHOP/data/SHDICC.DAT"}) {
    fs::create_directories((apps / app).parent_path());
    std::ofstream(apps / app) << "";
  }
  // The list is "Nuevo", DEMO, SHOP: the second folder opens.
  Outcome run = Run("apps", {}, "key Down\nkey Down\nkey Enter\nkey Esc\nanswer yes\n");
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(run.errors.find("(3 items) -> SHOP"), std::string::npos) << run.errors;
  EXPECT_TRUE(fs::is_directory(apps / "SHOP/datas"));

  // Names that are no plain folder name are refused, and asked for again; nothing is made.
  std::vector<std::string> before = Folders(apps);
  std::string script = "key Enter\n";
  for (const char* bad : {"../evil", "a/b", "a\\b", "..", "-APNAME", ".hidden"})
    script += std::string("type ") + bad + "\nkey Enter\nanswer ok\n";
  run = Run("apps", {}, script + "key Esc\n");
  EXPECT_EQ(run.exit_code, 122) << run.errors;
  EXPECT_EQ(Folders(apps), before);
  EXPECT_NE(run.errors.find("'-APNAME': an application name has 1 to 20 characters"),
            std::string::npos)
      << run.errors;

  // A good name gets its folders; without a dictionary the opening then stops with 164.
  run = Run("apps", {}, "key Enter\ntype Fresh\nkey Enter\nanswer ok\n");
  EXPECT_EQ(run.exit_code, 164) << run.errors;
  EXPECT_TRUE(fs::is_directory(apps / "Fresh/data"));
  EXPECT_TRUE(fs::is_directory(apps / "Fresh/datas"));
  EXPECT_NE(run.errors.find("FRDICC.DAT was not found"), std::string::npos) << run.errors;
}

}  // namespace
