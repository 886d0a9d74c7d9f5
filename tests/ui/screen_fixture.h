// A fresh engine for screen tests: runtime, files in a temporary folder, the expression
// language, a small dictionary (file 1 "articles") and a headless window system with the
// window layer bound to it. Parameter records, messages and errors are served the way the
// shell serves them.
#ifndef ORVALE_TESTS_UI_SCREEN_FIXTURE_H
#define ORVALE_TESTS_UI_SCREEN_FIXTURE_H

#include <string>
#include <vector>

#include "core/status.h"
#include "data/datafile.h"
#include "data/dict.h"
#include "data/exprbind.h"
#include "data/state.h"
#include "expr/execute.h"
#include "expr/state.h"
#include "platform/headless.h"
#include "platform/system.h"
#include "shell/catalog.h"
#include "shell/params.h"
#include "support/files_fixture.h"
#include "ui/screen.h"
#include "ui/screenkey.h"
#include "ui/state.h"
#include "ui/windows.h"

namespace orv {

// The errors ScreenKey showed, with their detail texts.
inline std::vector<std::string> g_shown_errors;

class ScreenTest : public FilesTest {
 public:
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_EQ(ExprInit(), 0);
    DataBindExpression();
    Put("TSDICC.DAT",
        "01**00articles\r\n01       006 ACODE\r\n01       020 ANAME\r\n"
        "01       010 2PRICE\r\n01       006 NQTY\r\n01       012 2TOTAL\r\n"
        "31 articles by code      <0001006\r\n");
    ASSERT_EQ(DictLoad(ValOf(EnginePathOf(".")), "TS"_v, Val()), 0);
    platform::SystemInit(ws, &backend);
    UiReset();
    UiBind(&ws);
    UiHooks& h = g_ui.hooks;
    h.param_record_open = [](Val file, int32_t record) { return ParamRecordOpen(file, 1, record); };
    h.param_record_close = ParamRecordClose;
    h.message = MessageText;
    h.show_error = [](Status st) {
      g_shown_errors.push_back(std::to_string(st) + " " + ErrDetail().str());
    };
    h.screen_key = ScreenKey;
    g_expr.hooks.name = ScreenNameHook;
    g_shown_errors.clear();
  }
  void TearDown() override {
    ScreenReset();
    platform::SystemShutdown(ws);
    UiReset();
    UiUnbind();
    DataReset();
    DataUnbind();
    ExprShutdown();
    ExprUnbind();
    FilesTest::TearDown();
  }

  // A layout file of one screen: each line is put in section `n`.
  void Layout(const std::string& name, const std::vector<std::string>& lines, int n = 1) {
    std::string text;
    char num[3];
    std::snprintf(num, sizeof num, "%02d", n);
    for (const std::string& l : lines) text += "\"" + std::string(num) + l + "\"\r\n";
    Put(name + ".PAN", text);
  }
  // A parameter file of one record.
  void Params(const std::string& name, const std::vector<std::string>& entries, int n = 1) {
    std::string text;
    char num[3];
    std::snprintf(num, sizeof num, "%02d", n);
    for (const std::string& e : entries) text += std::string(num) + " " + e + "\r\n";
    Put(name + ".PPN", text);
  }
  Status Open(const std::string& name, int n = 1, uint8_t file = 0) {
    ScreenOpenArgs a;
    a.name = ValOf(name);
    a.number = n;
    a.file = file;
    return ScreenOpen(a);
  }
  // A screen window to create controls in.
  platform::Hwnd Window(int cols = 60, int rows = 20) {
    return WinCreateScreenWindow(kWinMantDlg, 0, "T", {}, cols, rows, WinScreenProc, nullptr);
  }
  std::string Eval(const std::string& expr) {
    ScratchScope scope;
    Val v = EvalText(ValOf(expr));
    return v.ok() ? v.str() : "<error " + std::to_string(v.len) + ">";
  }

  platform::HeadlessBackend backend;
  platform::WindowSystem ws;
};

}  // namespace orv

#endif  // ORVALE_TESTS_UI_SCREEN_FIXTURE_H
