// A copy of the demo application in a new temporary folder (definitions in data/, the
// working folder datas/) for tests that run the real orvale executable on it.
#ifndef ORVALE_TESTS_SUPPORT_DEMO_APP_H
#define ORVALE_TESTS_SUPPORT_DEMO_APP_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/orvale_run.h"

namespace orv::test {

class DemoAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "orvale-demo-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    app_ = tmpl;
    fs::copy(fs::path(ORVALE_SOURCE_DIR) / "apps/demo/data", app_ / "data");
    fs::create_directory(app_ / "datas");
  }
  void TearDown() override { std::filesystem::remove_all(app_); }

  void Put(const std::string& rel, const std::string& bytes) {
    std::ofstream(app_ / rel, std::ios::binary) << bytes;
  }

  // Runs orvale in datas/ on the demo application with the given options, headless with
  // the session script `script` when given.
  Outcome Orvale(const std::vector<std::string>& options, const char* script = nullptr) {
    std::vector<std::string> args{"/APNAME:DEMO", "/DPATH:" + (app_ / "data").string()};
    args.insert(args.end(), options.begin(), options.end());
    return RunOrvale(app_ / "datas", args, nullptr, script);
  }

  std::filesystem::path app_;
};

}  // namespace orv::test

#endif  // ORVALE_TESTS_SUPPORT_DEMO_APP_H
