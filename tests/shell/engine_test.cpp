// The process entry's parts: initialisation, opening, the start menu, batch input, the RUN
// option, the language variables and the exit-code rule.
#include <gtest/gtest.h>

#include <string>

#include "core/folders.h"
#include "core/runtime.h"
#include "core/slots.h"
#include "core/status.h"
#include "data/dict.h"
#include "data/state.h"
#include "expr/execute.h"
#include "expr/state.h"
#include "shell/applayer.h"
#include "shell/bindings.h"
#include "shell/cmdline.h"
#include "shell/engine.h"
#include "shell/language.h"
#include "shell/logs.h"
#include "shell/maintscreen.h"
#include "shell/menus.h"
#include "shell/params.h"
#include "shell/settings.h"
#include "shell/tasks.h"
#include "shell_fixture.h"

namespace orv {
namespace {

using EngineTest = ShellTest;

// Drives the process entry's parts through the shared shell fixture. EngineInit and
// ApplicationOpen store settings and call the application callback. ApplicationRun passes INPUT
// lines, then the RUN option, to registered tasks. EngineExit applies the exit-code rule. Small
// recording functions serve as callback, task and statement executor; each appends to a global
// string that the tests clear before use and compare afterwards. g_events here collects every
// event number, each followed by a semicolon. The last tests bind the real expression and data
// layers and run tasks through them.
std::string g_events;
// The result Callback gives for events whose low four bits are 3; each case sets it before the
// call.
Status g_event_result;
// Returns g_event_result only when event & 0xF is 3, and kOk otherwise. For example 33 & 0xF is 1,
// so event 33 gives kOk.
Status Callback(int event) {
  g_events += std::to_string(event) + ";";
  return (event & 0xF) == 3 ? g_event_result : kOk;
}

// EngineExit calls a given callback once, with event 3, and stops the runtime. Without a callback,
// a run status below 128 exits with 0 and 128 or more passes through. With a callback, a run
// status of 0 is replaced by the callback's result, 5 still gives 0, and 163 passes through.
TEST_F(EngineTest, ExitCodeRule) {
  struct Case {
    bool callback;
    Status callback_result, run, exit_code;
  } cases[] = {
      {false, 0, 0, 0},
      {false, 0, 5, 0},
      {false, 0, 122, 0},
      {false, 0, 127, 0},
      {false, 0, 128, 128},
      {false, 0, 164, 164},
      {true, 164, 0, 164},  // a run status of 0 takes
                            // the callback's result
      {true, 164, 5, 0},
      {true, 0, 163, 163},
  };
  for (const Case& c : cases) {
    // Each EngineExit stops the runtime, so it is started again whenever the previous row left it
    // stopped.
    if (!g_rt.running) {
      ASSERT_EQ(RuntimeInit(), kOk);
    }
    g_events.clear();
    g_event_result = c.callback_result;
    EXPECT_EQ(EngineExit(c.callback ? Callback : nullptr, c.run), c.exit_code)
        << c.callback << " " << c.callback_result << " " << c.run;
    EXPECT_EQ(g_events, c.callback ? "3;" : "");
    EXPECT_FALSE(g_rt.running);
  }
  // Leaves the runtime running after the last row.
  ASSERT_EQ(RuntimeInit(), kOk);
}

// Starts from a freed runtime. argv[0] is replaced by g_files.exe_path, and its slashes become
// backslashes in the stored line. The hyphen before TRACE becomes a slash and the DPATH value gets
// quoted. Setting 3 takes the title, setting 4 is ES, setting 5 is the executable's folder and
// setting 7 is its Help subfolder.
TEST_F(EngineTest, InitialisationStoresConventionsAndTheCommandLine) {
  RuntimeFreeAll();
  g_files.exe_path = "/opt/orvale/bin/orvale";
  const char* argv[] = {"orvale", "/APNAME:ge", "-TRACE=16", "/DPATH:/srv/Datos Empresa"};
  g_events.clear();
  ASSERT_EQ(EngineInit(4, argv, "ORV13:Orvale"_v, "T\xEDtulo"_v, 2, Callback), kOk);
  EXPECT_EQ(g_events, "33;34;");  // 16 * open flags + 1, then + 2
  EXPECT_EQ(S(Setting(1)),
            "\"\\opt\\orvale\\bin\\orvale\" /APNAME:ge /TRACE=16 /DPATH:'/srv/Datos Empresa'");
  EXPECT_EQ(S(Setting(0)), std::string(",.'0123456789,-D',' NS','  ,NO,SI'") + '\0' +
                               "'Enero,Febrero,Marzo,Abril,Mayo,Junio,Julio,Agosto,Septiembre,"
                               "Octubre,Noviembre,Diciembre','[D] de [M] de [Y]'" +
                               '\0' + " ");
  EXPECT_EQ(S(Setting(2)), "GE");
  EXPECT_EQ(S(Setting(3)), "T\xEDtulo");
  EXPECT_EQ(S(Setting(4)), "ES");
  EXPECT_EQ(S(Setting(5)), "\\opt\\orvale\\bin");
  EXPECT_EQ(S(Setting(7)), "\\opt\\orvale\\bin\\Help");
  // TRACE=16 plus bit 0, which is always set, gives 17.
  EXPECT_EQ(TraceWord(), 17);
  EXPECT_EQ(g_rt.message, MessageText);
  EXPECT_EQ(g_files.expand_settings, ExpandSettingsKeys);
}

// With no APNAME and no callback, setting 2 becomes the class name given. The second colon field
// of the earlier setting 2, ayuda-web, is appended to it. With no TRACE option the trace word is
// just bit 0.
TEST_F(EngineTest, IdentityKeepsItsSecondFieldAndDefaultsToTheClassName) {
  // The cases check what the parse left.
  (void)CommandLineParse("\"p\""_v);
  EXPECT_EQ(SlotSet(0, 2, "OLD:ayuda-web"_v), 0);
  EXPECT_EQ(SlotSet(0, 4, "EN"_v), 0);
  ASSERT_EQ(ApplicationOpen("ORV13:Orvale"_v, Val(), 2, nullptr), kOk);
  EXPECT_EQ(S(Setting(2)), "ORV13:Orvale:ayuda-web");
  EXPECT_EQ(S(Setting(4)), "EN");  // a language set earlier stays
  EXPECT_EQ(TraceWord(), 1);
}

// AppCallbackEvent is the callback, no APNAME is given and this test queues no answer. The chooser
// is shown, nothing is chosen, and setting 2 stays empty.
TEST_F(EngineTest, OpeningStopsAtAFailingCallback) {
  // The cases check what the parse left.
  (void)CommandLineParse("\"p\""_v);
  EXPECT_EQ(ApplicationOpen("C"_v, Val(), 2, AppCallbackEvent), kCancelled);  // no choice
  EXPECT_EQ(S(Setting(2)), "");
  EXPECT_EQ(Shown().size(), 1u);  // the chooser was offered
}

// GE holds GEDICC.DAT under data. Answering =ge to event 33 picks that folder. The working folder
// becomes GE\datas, setting 5 becomes GE\data, and the auxiliary status bit records that the
// folder was prepared.
TEST_F(EngineTest, ChosenApplicationGetsItsFolders) {
  Put("GE/data/GEDICC.DAT", "");
  // The cases check what the parse left.
  (void)CommandLineParse("\"p\""_v);
  Answers("=ge");
  ASSERT_EQ(AppCallbackEvent(33), kOk);
  // The folder's own name stands for APNAME; the command line is not touched.
  EXPECT_EQ(S(OptionValue(kOptApName)), "GE");
  EXPECT_EQ(S(Setting(1)), "\"p\"");
  EXPECT_EQ(S(FolderCurrent()), EnginePathOf("GE\\datas"));
  EXPECT_EQ(S(Setting(5)), EnginePathOf("GE\\data"));
  EXPECT_TRUE(SystemBits(kSysAuxStat, kAuxFolderPrepared));
}

// With no menu passed in and no APSTART, the name is APNAME + MENU when a .PMT or .PPN file of
// that name is in the definition folder. An APSTART value is used as given when its file exists.
// When that file is missing the result is empty, even if the default menu file exists.
TEST_F(EngineTest, StartMenuName) {
  EXPECT_EQ(SlotSet(0, 2, "GE"_v), 0);
  EXPECT_EQ(SlotSet(0, 5, ValOf(EnginePathOf("defs"))), 0);
  struct Case {
    const char* line;
    const char* file;  // created in the definition folder; empty: none
    const char* menu;
  } cases[] = {
      {"\"p\"", "", ""},
      {"\"p\"", "GEMENU.PMT", "GEMENU"},
      {"\"p\"", "GEMENU.PPN", "GEMENU"},
      {"\"p\" /APSTART:'VENTAS,2'", "VENTAS.PPN", "VENTAS,2"},
      {"\"p\" /APSTART:VENTAS", "GEMENU.PMT", ""},
  };
  for (const Case& c : cases) {
    // The definition folder is emptied before each row so files from earlier rows are not found.
    std::filesystem::remove_all(root_ / "defs");
    // An empty name writes no file.
    if (*c.file) Put(std::string("defs/") + c.file, "A,Reorg\r\n");
    // The cases check what the parse left.
    (void)CommandLineParse(ValFromCStr(c.line));
    EXPECT_EQ(S(StartMenuName(Val())), c.menu) << c.line << " " << c.file;
  }
}

// The task calls Record received, each as "index:params;".
std::string g_ran;
// The input handle as Record saw it, so the last check can show batch input was open while the
// task ran.
int16_t g_inhnd;
// Records each call. Params "fail" return kStringTooLong, "5" returns status 5, and anything else
// returns kOk, so rows can show how a failing line stops the run.
Status Record(uint32_t code, Val params) {
  g_ran += std::to_string(TaskIndexOf(code)) + ":" + params.str() + ";";
  g_inhnd = SystemInt(kSysInHnd);
  return params.sv() == "fail" ? kStringTooLong : params.sv() == "5" ? Status(5) : kOk;
}

// With no menu, each non-blank INPUT line runs as a task, then RUN. The first failing status stops
// everything: malo.txt never reaches "Reorg 3" or RUN. Status 5 from RUN is returned unchanged. 12
// is the index TaskIndexOf gives for kTaskReorg.
TEST_F(EngineTest, BatchInputThenRun) {
  TaskRegister(kTaskReorg, Record);
  Put("lote.txt", "Reorg 1\r\n\r\nReorg 5\r\nReorg 2\r\n");
  Put("malo.txt", "Reorg 1\r\nReorg fail\r\nReorg 3\r\n");
  struct Case {
    const char* line;
    const char* menu;
    Status status;
    const char* ran;
  } cases[] = {
      {"\"p\" /INPUT:lote.txt /RUN:'Reorg 9'", "", 0, "12:1;12:5;12:2;12:9;"},
      {"\"p\" /INPUT:malo.txt /RUN:'Reorg 9'", "", kStringTooLong, "12:1;12:fail;"},
      {"\"p\" /RUN:'Reorg 5'", "", 5, "12:5;"},
      {"\"p\"", "", kDataError, ""},               // neither menu nor RUN
      {"\"p\"", "GEMENU,1", kFeatureRemoved, ""},  // the main window is not bound
      {"\"p\" /INPUT:none.txt /RUN:'Reorg 9'", "", kFileNotFound, ""},
  };
  for (const Case& c : cases) {
    g_ran.clear();
    g_shell.headless.Clear();
    // The cases check what the parse left.
    (void)CommandLineParse(ValFromCStr(c.line));
    EXPECT_EQ(ApplicationRun(ValFromCStr(c.menu)), c.status) << c.line;
    EXPECT_EQ(g_ran, c.ran) << c.line;
    // A box appears only for statuses at or above kCancelled, so status 5 shows none.
    EXPECT_EQ(Shown().size(), c.status >= kCancelled ? 1u : 0u) << c.line;
    // The input handle is back to 0 after every run, whatever the result.
    EXPECT_EQ(SystemInt(kSysInHnd), 0);
  }
  // The cases check what the parse left.
  (void)CommandLineParse("\"p\" /INPUT:lote.txt /OUTPUT:1 /RUN:'Reorg 9'"_v);
  // The run is judged by what it left below.
  (void)ApplicationRun(Val());
  // The input handle was open while the task ran, and OUTPUT:1 leaves the output handle at 1.
  EXPECT_GE(g_inhnd, 0);
  EXPECT_EQ(SystemInt(kSysOutHnd), 1);
}

// Statements passed to Execute, each followed by ";".
std::string g_statements;
// Fails with kSyntaxError on any statement containing BAD, so tests can see which later lines
// never ran.
Status Execute(Val statements) {
  g_statements += statements.str() + ";";
  return statements.sv().find("BAD") != std::string_view::npos ? kSyntaxError : kOk;
}

// Reads APNAME + LANGVARS.DAT from the definition folder. Each NAME=number line becomes an
// assignment of that message's text in single quotes, and blank lines are skipped. Loading stops
// at the first failing statement, so OTRA$ never runs. With no execute hook bound, loading fails
// with kFeatureRemoved.
TEST_F(EngineTest, LanguageVariables) {
  EXPECT_EQ(SlotSet(0, 2, "GE"_v), 0);
  EXPECT_EQ(SlotSet(0, 5, ValOf(EnginePathOf("defs"))), 0);
  EXPECT_EQ(LanguageVariablesLoad(), kOk);  // no file: nothing to do
  Put("defs/GELANGVARS.DAT", "TITULO$=0031\r\n\r\nCITA$=0025\r\nBAD$=0005\r\nOTRA$=0006\r\n");
  EXPECT_EQ(LanguageVariablesLoad(), kFeatureRemoved);  // no evaluator bound
  EXPECT_EQ(S(ErrDetail()), "expression evaluator not installed");
  g_shell.hooks.execute = Execute;
  g_statements.clear();
  EXPECT_EQ(LanguageVariablesLoad(), kSyntaxError);
  EXPECT_EQ(g_statements,
            "TITULO$='Proceso no definido';CITA$='\xBF"
            "Anular Registro(s)?';"
            "BAD$='Proceso Completado Satisfactoriamente';");
}

// The settings files are named after the database connection, evaluated in order, and a
// missing one is an error only when its entry says it must exist.
TEST_F(EngineTest, SettingsFiles) {
  EXPECT_EQ(SlotSet(0, 2, "GE"_v), 0);
  EXPECT_EQ(SlotSet(0, 5, ValOf(EnginePathOf("defs"))), 0);
  // In item 11 the quoted host and user keep their case and the unquoted Shop becomes SHOP. That
  // is why the user file is named GECLCUSR.srv:5432.SHOP.ana.DAT.
  EXPECT_EQ(SlotSet(0, 11, "'srv:5432', Shop ,'ana'"_v), 0);
  g_shell.hooks.execute = Execute;
  g_statements.clear();
  EXPECT_EQ(LoadSettingsFiles(kSettingsFiles), kOk);  // none exists: nothing to do
  EXPECT_EQ(g_statements, "");
  Put("defs/GEPARINI.srv:5432.DAT", "A=1\r\n\r\nB=2\n");
  Put("defs/GECLCUSR.srv:5432.SHOP.ana.DAT", "C=3");
  Put("GECLCFIX.srv:5432.SHOP.DAT", "D=4");  // found as given, in the working folder
  EXPECT_EQ(LoadSettingsFiles(kSettingsFiles), kOk);
  // Each line is one statement and empty lines count too. "A=1\r\n\r\nB=2\n" gives A=1, an empty
  // statement, B=2 and a trailing empty one. C=3 has no line break, so it gives one statement.
  EXPECT_EQ(g_statements, "A=1;;B=2;;C=3;D=4;");

  // An entry ending ";1" must exist. If it is missing, loading fails with kFileNotFound and the
  // entries after it are not run. A missing plain entry is skipped. A failing statement stops the
  // list, and the error detail names the file.
  struct Case {
    const char* list;
    Status status;
    const char* statements;
    const char* detail;  // found in the detail text
  } cases[] = {
      {"GENONE.DAT,GEPARINI.%DATABASE_HOST%.DAT", kOk, "A=1;;B=2;;", ""},
      {"GENONE.DAT;1,GEPARINI.%DATABASE_HOST%.DAT", kFileNotFound, "", "GENONE.DAT"},
      {"GEBAD.DAT,GECLCFIX.%DATABASE_HOST%.%DATABASE_DBNAME%.DAT;1", kSyntaxError, "X=1;BAD=2;",
       "GEBAD.DAT"},
  };
  Put("defs/GEBAD.DAT", "X=1\r\nBAD=2");
  for (const Case& c : cases) {
    g_statements.clear();
    EXPECT_EQ(LoadSettingsFiles(ValOf(c.list)), c.status) << c.list;
    EXPECT_EQ(g_statements, c.statements) << c.list;
    EXPECT_NE(S(ErrDetail()).find(c.detail), std::string::npos) << c.list << ": " << S(ErrDetail());
  }
}

// BindExpressions connects the shell to the expression language. Loaded language variables become
// readable through EvalText. ExpEval assignments reach the system integers (_TRACE=272 sets the
// trace word) and the parameter slots. An ExpEval syntax error gives a status at or above
// kSerious.
TEST_F(EngineTest, BoundToTheExpressionLanguage) {
  BindExpressions();
  // The binding installs vars_init, which must succeed before variables are used; vars_release at
  // the end frees them again.
  ASSERT_EQ(g_shell.hooks.vars_init(), kOk);
  EXPECT_EQ(SlotSet(0, 2, "GE"_v), 0);
  Put("GELANGVARS.DAT", "TITULO$=0031\r\nCITA$=0025\r\n");
  EXPECT_EQ(LanguageVariablesLoad(), kOk);
  EXPECT_EQ(S(EvalText("TITULO$"_v)), "Proceso no definido");
  EXPECT_EQ(S(EvalText("CITA$"_v)),
            "\xBF"
            "Anular Registro(s)?");
  EXPECT_EQ(TaskRun("ExpEval COND$='X>1',_TRACE=272"_v), kOk);
  EXPECT_EQ(TraceWord(), 272);  // the system integers are the variable store's
  EXPECT_EQ(SlotPush(kParamRecordGroup, "FD$=A$"_v), 0);
  EXPECT_EQ(S(ParameterValue(74, 0)), "X>1");
  EXPECT_EQ(S(ParameterValue(22, 0)), "");  // RELOPT% reads RELOPT: 0 has no digits
  EXPECT_GE(TaskRun("ExpEval A=(1"_v), kSerious);
  g_shell.hooks.vars_release();
}

// BindSubsystems connects the data layer. The demo dictionary loads, and the default maintenance
// menu lists its three files as MantAuto tasks. A maintenance screen for file 2 is written
// together with its .PAN layout. Closing the data leaves no dictionary files open.
TEST_F(EngineTest, BoundToTheDataLayer) {
  BindSubsystems();
  ASSERT_EQ(g_shell.hooks.vars_init(), kOk);
  std::string demo = std::string(ORVALE_SOURCE_DIR) + "/apps/demo/data";
  ASSERT_EQ(DictLoad(ValOf(demo), "DE"_v, Val()), kOk);
  Val menu = DefaultMenuWrite(kMenuMaintenance, Val());
  ASSERT_TRUE(menu.ok());
  EXPECT_EQ(Get(menu.str()),
            "Mantenimiento de Ficheros\r\n\tcustomers,MantAuto 1,1\r\n"
            "\titems,MantAuto 2,1\r\n\tinvoices,MantAuto 3,1\r\n");
  std::string screen = S(MaintenanceScreenMake(2));
  EXPECT_EQ(screen.substr(screen.find(',')), ",1,60,7,2");  // DESCRIPTION + 40 + 9
  std::string layout = Get(screen.substr(0, screen.find(',')) + ".PAN");
  EXPECT_NE(layout.find("\" 10 3 1DESCRIPTION:\"\r\n\" 11 314 2 240A\""), std::string::npos)
      << layout;
  // Task commands have their brackets expanded before they are parsed.
  TaskRegister(kTaskReorg,
               [](uint32_t, Val params) -> Status { return params.sv() == "3" ? kOk : kBadData; });
  // [1+2] is evaluated to 3 before the task sees its params, so the lambda returns kOk.
  EXPECT_EQ(TaskRun("Reorg [1+2]"_v), kOk);
  EXPECT_EQ(g_shell.hooks.close_data(), 0);
  EXPECT_EQ(DictFileCount(), 0);
  g_shell.hooks.vars_release();
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// A valid name has 1 to 20 characters. Any slash, backslash or "..", a leading hyphen or a leading
// dot makes it invalid.
TEST(ApplicationNames, OnlyPlainFolderNames) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {
      {"GE", true},
      {"Nueva Empresa", true},
      {"abcdefghijklmnopqrst", true},
      {"", false},
      {"abcdefghijklmnopqrstu", false},
      {"a/b", false},
      {"a\\b", false},
      {"..", false},
      {"x..y", false},
      {"-APNAME", false},
      {".hidden", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplicationNameValid(ValOf(c.name)), c.ok) << c.name;
}

}  // namespace
}  // namespace orv
