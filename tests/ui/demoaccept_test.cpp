// The demo's ASK.PRX on the real orvale: a person types three values into the procedure's
// window, or the INPUT file gives them; either way the procedure writes them to asked.txt,
// and in batch the OUTPUT file receives the confirmed values.
#include <gtest/gtest.h>

#include <string>

#include "support/demo_app.h"

namespace orv {
namespace {

class DemoAcceptTest : public test::DemoAppTest {};

TEST_F(DemoAcceptTest, APersonTypesTheValues) {
  Put("datas/script.txt", "type Ana\nkey Enter\ntype 12.5\nkey Enter\ntype 20261213\nkey Enter\n");
  std::string script = (app_ / "datas/script.txt").string();
  test::Outcome run = Orvale({"/RUN:'PrcExec ASK.PRX'"}, script.c_str());
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(test::ReadFile(app_ / "datas/asked.txt"), "Ana;     12,50;20261213\r\n");
}

TEST_F(DemoAcceptTest, TheInputFileGivesTheValuesInBatch) {
  Put("datas/lote.txt", "PrcExec ASK.PRX\r\n'Ana','12.5','20261213'\r\n");
  std::string output = (app_ / "datas/salida.txt").string();
  test::Outcome run = Orvale({"/INPUT:lote.txt", "/OUTPUT:" + output, "/RUN:'ExpEval X=1'"});
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(test::ReadFile(app_ / "datas/asked.txt"), "Ana;     12,50;20261213\r\n");
  EXPECT_EQ(test::ReadFile(app_ / "datas/salida.txt"), "'Ana','12.50','20261213'\r\n");
}

TEST_F(DemoAcceptTest, CancelStopsTheCountingLoop) {
  // The Cancel press waits in the input until the procedure runs under its progress window.
  Put("datas/script.txt", "click 1110\n");
  std::string script = (app_ / "datas/script.txt").string();
  test::Outcome run = Orvale({"/RUN:'PrcExec COUNT.PRX'"}, script.c_str());
  // The user's own cancel is reported, not a failure.
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(run.errors.find("Cancelado por el usuario"), std::string::npos) << run.errors;
  std::string counted = test::ReadFile(app_ / "datas/counted.txt");
  ASSERT_NE(counted, "<missing>");
  EXPECT_LT(std::stol(counted), 100000) << counted;
}

}  // namespace
}  // namespace orv
