// A copy of the demo application, seeded by its SEED.PRX, for reports run in batch by the
// real orvale executable; orvale-db dumps its data files.
#ifndef ORVALE_TESTS_REPORT_DEMO_BATCH_H
#define ORVALE_TESTS_REPORT_DEMO_BATCH_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/orvale_run.h"

namespace orv {

class ReportBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/orv-repbatch-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::filesystem::copy(std::filesystem::path(ORVALE_SOURCE_DIR) / "apps/demo", dir_ / "demo",
                          std::filesystem::copy_options::recursive);
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "demo/datas"))
      if (e.path().filename().string().rfind("QX_LANG_", 0) != 0)
        std::filesystem::remove_all(e.path());
    ASSERT_EQ(Run("PrcExec SEED.PRX").exit_code, 0);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  test::Outcome Run(const std::string& task, const char* answers = nullptr) {
    return test::RunOrvale(
        dir_ / "demo/datas",
        {"/APNAME:DE", "/DPATH:" + (dir_ / "demo/data").string(), "/RUN:'" + task + "'"}, answers);
  }
  std::string Datas(const std::string& name) { return test::ReadFile(dir_ / "demo/datas" / name); }

  // The customers as orvale-db dumps them: code, name, city and balance per record.
  std::vector<std::vector<std::string>> Customers() {
    std::string cmd =
        std::string(ORVALE_DB) + " --app '" + (dir_ / "demo").string() + "' dump customers";
    std::vector<std::vector<std::string>> out;
    FILE* p = popen(cmd.c_str(), "r");
    char line[512];
    auto trim = [](std::string s) {
      s.erase(0, s.find_first_not_of(' '));
      s.erase(s.find_last_not_of(' ') + 1);
      return s;
    };
    while (p && fgets(line, sizeof line, p)) {
      std::string r(line);
      out.push_back({trim(r.substr(0, 6)), trim(r.substr(6, 40)), trim(r.substr(86, 25)),
                     trim(r.substr(134, 12))});
    }
    if (p) pclose(p);
    return out;
  }

  std::filesystem::path dir_;
};

}  // namespace orv

#endif  // ORVALE_TESTS_REPORT_DEMO_BATCH_H
