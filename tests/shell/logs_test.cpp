// Trace log, error log, assertions, diagnostic start, the about box, clock and time texts.
#include <gtest/gtest.h>

#include <regex>

#include "core/slots.h"
#include "core/status.h"
#include "expr/dates.h"
#include "shell/about.h"
#include "shell/clock.h"
#include "shell/language.h"
#include "shell/logs.h"
#include "shell_fixture.h"

namespace orv {
namespace {

using LogsTest = ShellTest;

// Checks the logging and clock helpers. TraceLine writes only for bits set in the trace word, and
// ErrorLogAppend wraps each block in a starred banner. Assert logs the name and ends the process.
// DiagnosticStart turns trace bits into a box or a stop status. The time functions convert between
// milliseconds of the day and text. Every test runs in the shell fixture, whose files are read
// back with Get.
TEST_F(LogsTest, TraceLinesAreWrittenOnlyWhenTheTraceWordAsksForThem) {
  EXPECT_EQ(SlotSet(0, 2, "GE"_v), 0);
  EXPECT_EQ(TraceWordSet(0x10), 0);
  EXPECT_EQ(TraceWord(), 0x11);  // bit 0 always on
  TraceLine("progress"_v, 0x10);
  TraceLine("dropped"_v, 0x100);  // only the low byte counts
  TraceLine("dropped"_v, 0x02);
  TraceLine(ValError(164), 0x01);
  // The default file is APNAME + "log.txt" with CR LF line ends, and an error value is written as
  // "Error #" and its number.
  EXPECT_EQ(Get("GElog.txt"), "progress\r\nError #164\r\n");
  // Later lines go to the named file instead.
  TraceLogStart("other.txt"_v);
  TraceLine("x"_v, 1);
  EXPECT_EQ(Get("other.txt"), "x\r\n");
}

// An unrequested line returns before any file is opened, as the fault layer's open count of zero
// shows.
TEST_F(LogsTest, UnaskedTraceLinesDoNotTouchTheFile) {
  FaultFs& faults = UseFaults();
  TraceLine("dropped"_v, 0x10);
  EXPECT_EQ(faults.Calls(FsOp::kOpen), 0);
}

// Each block is 29 stars, a line with date, time and user, the text, then 22 stars and a blank
// line. The second call appends after the first in the same file.
TEST_F(LogsTest, ErrorLogBlocksAreAppendedWithTheirBanner) {
  EXPECT_EQ(SlotSet(0, kSettingLanguage, "ES"_v), 0);
  ASSERT_EQ(ErrorLogAppend("primero"_v, "audit.log"_v), kOk);
  ASSERT_EQ(ErrorLogAppend("segundo"_v, "audit.log"_v), kOk);
  std::regex block(
      "\\*{29}\r\n Date:\\d\\d-\\d\\d-\\d{4} - Time:\\d\\d:\\d\\d - User:0\r\n(\\w+)"
      "\r\n\\*{22}\r\n\r\n");
  std::string log = Get("audit.log");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(log, m, block)) << log;
  EXPECT_EQ(m[1], "primero");
  std::string rest = m.suffix();
  ASSERT_TRUE(std::regex_match(rest, m, block)) << rest;
  EXPECT_EQ(m[1], "segundo");
}

// A path whose folders do not exist returns kFileNotFound and puts the path into the error detail.
TEST_F(LogsTest, ErrorLogThatCannotBeOpenedReports164) {
  EXPECT_EQ(ErrorLogAppend("x"_v, "no\\such\\folder\\a.log"_v), kFileNotFound);
  EXPECT_EQ(S(ErrDetail()), "no\\such\\folder\\a.log");
}

// A true condition does nothing. A false one ends the death-test child, but the name it wrote to
// assertions.log is still there for the parent to read.
TEST_F(LogsTest, FailedAssertionShowsTheBoxLogsTheNameAndEndsTheProcess) {
  Assert(true, "MantWindow"_v);
  EXPECT_DEATH(Assert(false, "MantWindow"_v), "");
  std::string log = Get("assertions.log");
  EXPECT_NE(log.find("\r\nMantWindow\r\n***"), std::string::npos) << log;
}

// With only bit 0 set, the status passes through and nothing is written. Bit 0x100 adds the about
// box. With 0x10 also set, "0,ES" is written to log.txt and 121 is returned, whatever status came
// in.
TEST_F(LogsTest, DiagnosticStart) {
  struct Case {
    int trace;
    Status in, out;
    const char* log;
    size_t boxes;
  } cases[] = {
      {0x001, 7, 7, "<missing>", 0},
      {0x101, 7, 7, "<missing>", 1},   // the about box
      {0x111, 0, 121, "0,ES\r\n", 0},  // the diagnostic stop
      {0x111, 164, 121, "0,ES\r\n", 0},
  };
  for (const Case& c : cases) {
    // Each row starts from a reset shell with the message hook restored and the old log removed,
    // so Get reports <missing> when nothing wrote it.
    ShellReset();
    g_rt.message = MessageText;
    std::remove("log.txt");
    EXPECT_EQ(SlotSet(0, kSettingLanguage, "ES"_v), 0);
    EXPECT_EQ(TraceWordSet(c.trace), 0);
    EXPECT_EQ(DiagnosticStart(c.in), c.out);
    EXPECT_EQ(Get("log.txt"), c.log);
    EXPECT_EQ(Shown().size(), c.boxes);
  }
}

// The box starts with the engine's name and the description from setting 3, and includes the
// language followed by the argument.
TEST_F(LogsTest, AboutBoxNamesTheEngine) {
  EXPECT_EQ(SlotSet(0, 3, "Mi Empresa"_v), 0);
  EXPECT_EQ(SlotSet(0, kSettingLanguage, "ES"_v), 0);
  AboutBox("2"_v);
  ASSERT_EQ(Shown().size(), 1u);
  const std::string& box = Shown()[0];
  EXPECT_EQ(box.rfind("Acerca de: Orvale Business Runtime (c) 2017\nMi Empresa\n", 0), 0u) << box;
  EXPECT_NE(box.find("2.20.0"), std::string::npos);
  EXPECT_NE(box.find("ES   2\n"), std::string::npos) << box;
  EXPECT_NE(box.find("1700"), std::string::npos);
}

TEST_F(LogsTest, TimeTexts) {
  // TimeDiff wraps at midnight: from 86399000 to 1000 is 1000 ms to midnight plus 1000, giving
  // 2000.
  EXPECT_EQ(TimeDiff(86399000, 1000), 2000);
  EXPECT_EQ(TimeDiff(1000, 5000), 4000);
  // Three fields read as hours:minutes:seconds, two as minutes:seconds (12:30 is 750000), and a
  // bare number as seconds (1230 is 1230000). Fractions are cut to whole milliseconds, so .456789
  // gives 456.
  struct Parse {
    const char* text;
    int64_t ms;
  } parses[] = {
      {"12:30", 750000}, {"01:02:03.5", 3723500},
      {"1230", 1230000}, {"1:2:3.456789", 3723456},
      {"0.05", 50},      {":", 0},
  };
  for (const Parse& p : parses) EXPECT_EQ(TextToTime(ValFromCStr(p.text)), p.ms) << p.text;
  // In the flags, 1 adds colons, 2 adds seconds and 4 adds milliseconds. Flags 6 gives 010203.500
  // and flags 0 gives hours and minutes only.
  struct Format {
    int64_t ms;
    int flags;
    const char* text;
  } formats[] = {
      {3723500, 7, "01:02:03.500"}, {3723500, 1, "01:02"},         {3723500, 3, "01:02:03"},
      {3723500, 0, "0102"},         {3723500, 2, "010203"},        {3723500, 6, "010203.500"},
      {0, 7, "00:00:00.000"},       {86399999, 7, "23:59:59.999"},
  };
  for (const Format& f : formats) EXPECT_EQ(S(TimeToText(f.ms, f.flags)), f.text) << f.flags;
}

// TimeOfDayOf gives the local hour, minute and second of a calendar time in milliseconds, and 0
// for a negative time. TimeNow always lies within one day.
TEST_F(LogsTest, TimeOfDayOfACalendarTime) {
  std::time_t t = 1700000000;
  std::tm tm;
  localtime_r(&t, &tm);
  EXPECT_EQ(TimeOfDayOf(t), tm.tm_hour * 3600000 + tm.tm_min * 60000 + tm.tm_sec * 1000);
  EXPECT_EQ(TimeOfDayOf(-5), 0);
  int64_t now = TimeNow();
  EXPECT_GE(now, 0);
  EXPECT_LT(now, kMsPerDay);
}

// WaitMs returns at least the time asked for. ClockMark then starts a new measurement, so the
// elapsed time drops below 20.
TEST_F(LogsTest, WaitSleepsAtLeastTheTimeAskedFor) {
  EXPECT_GE(WaitMs(20), 20);
  EXPECT_GE(ClockElapsed(), 20);  // the wait set the mark
  EXPECT_EQ(ClockMark(), 0);
  EXPECT_LT(ClockElapsed(), 20);
}

}  // namespace
}  // namespace orv
