// Message boxes, their answers, the headless host and message formatting.
#include <gtest/gtest.h>

#include "core/slots.h"
#include "core/status.h"
#include "platform/uihost.h"
#include "shell/language.h"
#include "shell/msgbox.h"
#include "shell/msgformat.h"
#include "shell_fixture.h"

namespace orv {
namespace {

using MessageBoxTest = ShellTest;

// With no scripted answer, each kind falls back to 'S' or to 3. A scripted answer that the kind
// does not offer, such as "cancel" for kind 5, yields 3.
TEST_F(MessageBoxTest, AnswersByKindAndButton) {
  struct Case {
    int kind;
    const char* answer;  // scripted; empty: none
    int result;
    const char* shown;
  } cases[] = {
      {0, "", 'S', "Solicitud de Informaci\xF3n: texto"},
      {1, "", 'S', "Mensaje Informativo: texto"},
      {2, "", 3, "Solicitud de Informaci\xF3n: texto"},
      {2, "ok", 'S', nullptr},
      {3, "", 'S', "Alerta de Mensaje Fatal: texto"},
      {4, "", 3, "Mensaje Informativo: texto"},
      {4, "retry", 'S', nullptr},
      {5, "", 3, nullptr},  // a batch run never says yes or no by itself
      {5, "no", 'N', nullptr},
      {5, "YES", 'S', nullptr},
      {5, "cancel", 3, nullptr},  // not offered: the box cancels
      {6, "", 3, nullptr},
      {6, "cancel", 3, nullptr},
      {6, "no", 'N', nullptr},
      {9, "", 'S', "Solicitud de Informaci\xF3n: texto"},
  };
  for (const Case& c : cases) {
    g_shell.headless.Clear();
    Answers(c.answer);
    EXPECT_EQ(MessageBoxShow("texto"_v, Val(), c.kind), c.result) << c.kind << c.answer;
    // Every call records exactly one shown entry, even where the text is not compared.
    ASSERT_EQ(Shown().size(), 1u);
    if (c.shown) {
      EXPECT_EQ(Shown()[0], c.shown);
    }
  }
}

TEST_F(MessageBoxTest, CaptionAndAnswerLettersFollowTheLanguage) {
  // In the language file, entry 0011 supplies the answer letters and entry 0014 the default
  // caption, so "yes" returns 'Y' once EN is set.
  Put("QX_LANG_EN.MSJ", "0011 Yy,Nn\r\n0014 Question\r\n");
  EXPECT_EQ(SlotSet(0, kSettingLanguage, "EN"_v), 0);
  Answers("yes;no");
  EXPECT_EQ(MessageBoxShow("q"_v, "Own caption"_v, kBoxYesNo), 'Y');
  EXPECT_EQ(MessageBoxShow("q"_v, Val(), kBoxYesNo), 'N');
  EXPECT_EQ(Shown()[0], "Own caption: q");
  // Without its own caption, the box uses the language's "Question".
  EXPECT_EQ(Shown()[1], "Question: q");
}

TEST_F(MessageBoxTest, AskIsYesOnlyForYes) {
  Answers("yes;no");
  EXPECT_EQ(MessageAsk("x"_v), 1);
  EXPECT_EQ(MessageAsk("x"_v), 0);
  // Once the script is used up, MessageAsk returns 0.
  EXPECT_EQ(MessageAsk("x"_v), 0);  // unanswered
}

TEST_F(MessageBoxTest, ErrorBoxShowsTheErrorTextAndClearsTheDetail) {
  ErrRecord(ErrMode::kFirst, kAreaStreams, kFileNotFound, 0);
  ErrDetailSet("GEDICC.DAT"_v, false);
  // kFileNotFound shows as fatal, with the area name and the detail. kCancelled shows as
  // informative, and the detail is empty afterwards.
  MessageError(kFileNotFound);
  MessageError(kCancelled);
  ASSERT_EQ(Shown().size(), 2u);
  EXPECT_EQ(Shown()[0],
            "Alerta de Mensaje Fatal: Error Fichero no encontrado(Streams): GEDICC.DAT");
  EXPECT_EQ(Shown()[1], "Mensaje Informativo: Cancelado por el usuario");
  EXPECT_EQ(S(ErrDetail()), "");
}

TEST_F(MessageBoxTest, HeadlessChoicesAndTexts) {
  HeadlessUi ui;
  // Entries are separated by ';'. "2" picks the second item, counting from 1. "=beta" and "=BETA"
  // both pick index 1. "9" is out of range. "=Nuevo nombre" feeds AskText, and the empty entry
  // cancels it.
  ui.AnswerAll("2;=beta;=BETA;9;cancel;=Nuevo nombre;;ok");
  std::vector<std::string> items{"alfa", "beta"};
  size_t chosen = 99;
  EXPECT_EQ(ui.Choose("t", items, &chosen), kOk);
  EXPECT_EQ(chosen, 1u);
  EXPECT_EQ(ui.Choose("t", items, &chosen), kOk);
  EXPECT_EQ(ui.Choose("t", items, &chosen), kOk);
  EXPECT_EQ(chosen, 1u);
  EXPECT_EQ(ui.Choose("t", items, &chosen), kCancelled);  // no such item
  EXPECT_EQ(ui.Choose("t", items, &chosen), kCancelled);
  std::string text;
  EXPECT_EQ(ui.AskText("t", "Nombre:", 5, &text), kOk);
  EXPECT_EQ(text, "Nuevo");                                     // cut to the width
  EXPECT_EQ(ui.AskText("t", "Nombre:", 5, &text), kCancelled);  // an empty answer
  EXPECT_EQ(ui.MessageBox("c", "t", kUiButtonsOk), kUiOk);
  EXPECT_EQ(ui.Choose("t", items, &chosen), kCancelled);  // the script is used up
  // The shown entry joins the title with the item list.
  EXPECT_EQ(ui.shown()[0], "t: alfa, beta");
}

TEST_F(MessageBoxTest, HeadlessWritesEachQuestionAsOneEntryInUtf8) {
  std::FILE* sink = std::tmpfile();
  ASSERT_NE(sink, nullptr);
  HeadlessUi ui(sink);
  ui.MessageBox("Informaci\xF3n", "uno\r\ndos", kUiButtonsOk);
  std::rewind(sink);
  char buf[64] = {};
  size_t n = std::fread(buf, 1, sizeof buf - 1, sink);
  std::fclose(sink);
  // The Latin-1 byte comes out as UTF-8 "ó" and "\r\n" is written as "\n", giving one entry per
  // question.
  EXPECT_EQ(std::string(buf, n), "Información: uno\ndos\n");
}

// %i and %s each take the next argument in turn and %% gives %. Any other letter and a lone % are
// copied as they are, and a missing argument becomes empty.
TEST_F(MessageBoxTest, FormatSubstitutesTypedArgumentsAndNothingElse) {
  struct Case {
    const char* format;
    std::string out;
  } cases[] = {
      {"(%i Pantallas, %i Ventanas)", "(2 Pantallas, 3 Ventanas)"},
      {"%s en %s", "abc en 2"},
      {"%s %s %s", "abc 2 "},  // missing argument: empty
      {"100%% %d %n %x %", "100% abc %n %x %"},
      {"%", "%"},
  };
  // The Pantallas format gets two integers; every other format gets "abc" and 2.
  auto run = [](const char* f) {
    if (std::string(f).find("Pantallas") != std::string::npos)
      return S(MessageFormat(ValFromCStr(f), {2, 3}));
    return S(MessageFormat(ValFromCStr(f), {"abc"_v, 2}));
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.format), c.out) << c.format;
}

}  // namespace
}  // namespace orv
