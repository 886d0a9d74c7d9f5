// The command line: joining arguments, normalising, reading options; settings keys.
#include <gtest/gtest.h>

#include <vector>

#include "core/pathkeys.h"
#include "core/slots.h"
#include "core/status.h"
#include "shell/cmdline.h"
#include "shell/settings.h"
#include "shell_fixture.h"

namespace orv {
namespace {

using CommandLineTest = ShellTest;

// Checks the command-line module through its public calls. CommandLineParse stores a line, and
// OptionValue, OptionHasWord and Setting(1) read back what it kept. CommandLineJoin builds a line
// from a program path and an argument array, and the parse must accept that line again. Each table
// row parses a whole new line in the fixture's shared state, so it replaces whatever the previous
// row left. The last test fills settings slots with SlotSet and checks how ExpandSettingsKeys and
// ExpandPathKeys replace %KEY% names with them.
TEST_F(CommandLineTest, OptionValues) {
  // One row: the line to parse, the option number to read, and the text OptionValue must then
  // give. An empty value means the option counts as absent.
  struct Case {
    const char* line;
    uint16_t option;
    const char* value;
  } cases[] = {
      {"PROG.EXE /APNAME:gestion /TRACE=256", kOptApName, "GESTION"},
      {"PROG.EXE /APNAME:gestion /TRACE=256", kOptTrace, "256"},
      {"\"/opt/orvale\" /APNAME:ab", kOptApName, "AB"},
      {"\"/opt/orvale\" /apname:ab", kOptApName, "AB"},     // lower case name
      {"\"/opt/orvale\" /ApName:ab", kOptApName, ""},       // mixed case: not found
      {"\"/opt/orvale\" /APNAME:'ab'", kOptApName, "ab"},   // quoted keeps its case
      {"\"/opt/orvale\" -APNAME:ab", kOptApName, "AB"},     // hyphen like a slash
      {"\"/opt/orvale\" --APNAME:ab", kOptApName, ""},      // double hyphen: not found
      {"\"/opt/orvale\" /DPATH:C:\\DATA", kOptDPath, "C"},  // stops at the colon
      {"\"/opt/orvale\" /DPATH:'C:\\Datos Empresa'", kOptDPath, "C:\\Datos Empresa"},
      {"\"/opt/orvale\" /DPATH:\"/srv/Datos Empresa\"", kOptDPath, "/srv/Datos Empresa"},
      {"\"/opt/orvale\" /APNAME=ge/TRACE:1", kOptApName, "GE"},  // "/" ends a value
      {"\"/opt/orvale\" /APNAME=ge/TRACE:1", kOptTrace, "1"},
      {"\"/opt/orvale\" /APNAME=ge&MODE:a,b", kOptMode, "A,B"},
      {"\"/opt/APNAME:x/orvale\" /TRACE:3", kOptApName, ""},  // never inside the path
      {"\"/opt/orvale\"    /RUN:'Reorg'   ", kOptRun, "Reorg"},
      {"\"/opt/orvale\" /RUN:'MantAuto 3,1'", kOptRun, "MantAuto 3,1"},
      {"\"/opt/orvale\" /TRACE:", kOptTrace, ""},
      {"\"/opt/orvale\" /HELP:x /SCRWID:90 /USER:u", kOptScrWid, ""},  // reserved: never read
      {"\"/opt/orvale\" /USER:u /PASSW:secret", kOptPassw, ""},
      // The database options name the database (item 11 of the settings).
      {"\"/opt/orvale\" /USER:u", kOptUser, "U"},
      {"\"/opt/orvale\" /HOST:'/run/pg:5433' /DATABASE:'Shop'", kOptHost, "/run/pg:5433"},
      {"\"/opt/orvale\" /HOST:'/run/pg:5433' /DATABASE:'Shop'", kOptDatabase, "Shop"},
      {"\"/opt/orvale\" /INPUT:'a b.txt' /APNAME:'x /TRACE:1'", kOptTrace, ""},
      {"APNAME:first /APNAME:second", kOptApName, "FIRST"},  // at the very start
  };
  // The ASSERT stops the test at a failed parse, so a value check never reads options left by an
  // earlier row.
  for (const Case& c : cases) {
    ASSERT_EQ(CommandLineParse(ValFromCStr(c.line)), kOk);
    // The rows together show the rules. An unquoted value is upper-cased and ends at a colon,
    // slash or blank, so /DPATH:C:\DATA gives C. A quoted value keeps its case and blanks. An
    // ampersand starts a new option, as &MODE shows. An option name is not matched inside the
    // quoted program path, nor inside another option's quoted value. The first occurrence wins.
    EXPECT_EQ(S(OptionValue(c.option)), c.value) << c.line;
  }
}

// Setting(1) keeps the line in normalised form. Outer blanks are trimmed and runs of blanks
// between items become one. A hyphen in front of an option becomes a slash, so --B turns into /-B.
// A line that starts with the option itself stays as given.
TEST_F(CommandLineTest, NormalisedText) {
  struct Case {
    const char* in;
    const char* stored;
  } cases[] = {
      {"  \"p\"   /A:1\t ", "\"p\" /A:1"},
      {"\"p\" -A:1 --B:2", "\"p\" /A:1 /-B:2"},
      {"\"p\" /A:'x  -y'", "\"p\" /A:'x  -y'"},  // nothing changes inside quotes
      {"-A:1", "-A:1"},
  };
  for (const Case& c : cases) {
    // The cases check what the parse left.
    (void)CommandLineParse(ValFromCStr(c.in));
    EXPECT_EQ(S(Setting(1)), c.stored) << c.in;
  }
}

// CommandLineJoin double-quotes the program path and adds each argument after one blank. A value
// holding a blank or a slash is wrapped in single quotes after its colon or equals sign. A value
// already quoted, or one holding double quotes, is kept as it is. A bare argument with a blank
// gets double quotes. Hyphens are not turned into slashes here; that happens only when the line is
// parsed.
TEST_F(CommandLineTest, JoinedArguments) {
  struct Case {
    std::vector<const char*> args;
    const char* line;
  } cases[] = {
      {{}, "\"\\opt\\orvale\""},
      {{"/APNAME:ge", "-TRACE=273"}, "\"\\opt\\orvale\" /APNAME:ge -TRACE=273"},
      {{"/DPATH:/srv/Datos Empresa"}, "\"\\opt\\orvale\" /DPATH:'/srv/Datos Empresa'"},
      {{"/DPATH:'/srv/Datos Empresa'"}, "\"\\opt\\orvale\" /DPATH:'/srv/Datos Empresa'"},
      {{"/INPUT=lotes/hoy.txt"}, "\"\\opt\\orvale\" /INPUT='lotes/hoy.txt'"},
      {{"/RUN:MantAuto 3,1"}, "\"\\opt\\orvale\" /RUN:'MantAuto 3,1'"},
      {{"/RUN:ExpEval A$=\"it's\""}, "\"\\opt\\orvale\" /RUN:ExpEval A$=\"it's\""},
      {{"two words"}, "\"\\opt\\orvale\" \"two words\""},
      {{"Año"}, "\"\\opt\\orvale\" A\xF1o"},
      {{"/APNAME:ge", ""}, "\"\\opt\\orvale\" /APNAME:ge"},  // a trailing blank is dropped
  };
  for (const Case& c : cases) {
    // An empty vector passes a count of zero, so the line is just the quoted path.
    Val line = CommandLineJoin("\\opt\\orvale"_v, int(c.args.size()), c.args.data());
    EXPECT_EQ(S(line), c.line);
  }
}

// A joined line parses back without loss. The DPATH value keeps its blanks. The INPUT value was
// quoted by the join because it holds a slash, so it keeps its case. The unquoted APNAME comes
// back upper-cased.
TEST_F(CommandLineTest, JoinedPathsSurviveAsOptionValues) {
  const char* args[] = {"/DPATH:/srv/Datos Empresa", "/INPUT:/tmp/lote.txt", "/APNAME:ge"};
  // The cases check what the parse left.
  (void)CommandLineParse(CommandLineJoin("\\opt\\orvale"_v, 3, args));
  EXPECT_EQ(S(OptionValue(kOptDPath)), "/srv/Datos Empresa");
  EXPECT_EQ(S(OptionValue(kOptInput)), "/tmp/lote.txt");
  EXPECT_EQ(S(OptionValue(kOptApName)), "GE");
}

// OptionHasWord splits the MODE value at commas and gives the 1-based position of the word, or 0
// when it is not there. The parse upper-cased the value, so lower-case "beta" finds nothing.
TEST_F(CommandLineTest, ModeWords) {
  // The cases check what the parse left.
  (void)CommandLineParse("\"p\" /MODE:alfa,beta,GAMMA"_v);
  EXPECT_EQ(OptionHasWord(kOptMode, "BETA"_v), 2);
  EXPECT_EQ(OptionHasWord(kOptMode, "GAMMA"_v), 3);
  EXPECT_EQ(OptionHasWord(kOptMode, "beta"_v), 0);
  EXPECT_EQ(OptionHasWord(kOptMode, "DELTA"_v), 0);
}

// Item 11 is a comma list of host, database, user and password, and each item is trimmed. Unquoted
// items read upper-cased, so host1 gives HOST1 and user gives USER. Quoted items keep their case,
// as Base and Pw show. Unknown keys and the unset DATAPATH expand to nothing. A lone % is left as
// it is.
TEST_F(CommandLineTest, SettingsKeys) {
  // The cases check what the parse left.
  (void)CommandLineParse("\"p\" /X:1"_v);
  EXPECT_EQ(SlotSet(0, 2, "GESTION:web"_v), 0);
  EXPECT_EQ(SlotSet(0, 3, "Mi Empresa"_v), 0);
  EXPECT_EQ(SlotSet(0, 4, "ES"_v), 0);
  EXPECT_EQ(SlotSet(0, 5, "\\defs"_v), 0);
  EXPECT_EQ(SlotSet(0, 11, " host1 ,'Base',user,\"Pw\""_v), 0);
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"%APNAME%PARINI.%DATABASE_HOST%.DAT", "GEPARINI.HOST1.DAT"},
      {"%APNAME%CLCUSR.%DATABASE_HOST%.%DATABASE_DBNAME%.%DATABASE_USER%.DAT",
       "GECLCUSR.HOST1.Base.USER.DAT"},
      {"'%APDESCRIP%' %LANGMODULE% %DOCPATH%", "'Mi Empresa' ES \\defs"},
      {"%COMMANDLINE%", "\"p\" /X:1"},
      {"%DATABASE_PASSW%/%UNKNOWN%/%DATAPATH%.", "Pw//."},
      {"no keys", "no keys"},
      {"50%", "50%"},
  };
  for (const Case& c : cases) EXPECT_EQ(S(ExpandSettingsKeys(ValFromCStr(c.in))), c.out) << c.in;
  // Through the file layer, after its own keys.
  EXPECT_EQ(S(ExpandPathKeys("%APNAME%report.ppn"_v)), "GEreport.ppn");
}

}  // namespace
}  // namespace orv
