// The device commands of procedures, run by the real orvale executable on a copy of the
// demo application.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/demo_app.h"
#include "support/pty_pair.h"

namespace {

using orv::test::Outcome;
using orv::test::ReadFile;

class DeviceCommandTest : public orv::test::DemoAppTest {
 protected:
  std::string Get(const std::string& rel) { return ReadFile(app_ / "datas" / rel); }

  // Runs the procedure `name` of data/ in batch, headless with `script` when given.
  Outcome Run(const std::string& name, const char* script = nullptr) {
    return Orvale({"/RUN:'PrcExec " + name + "'"}, script);
  }
};

TEST_F(DeviceCommandTest, PrintMoveAndRawBytes) {
  Put("data/DEV.PRX",
      "DEVICE 'out.txt /WD:20'\r\n"
      "DPRINT 'Title'\r\n"
      "DLOCATE 3,5\r\n"
      "DPRINT 'x'+FN$CHRS(15)+'y'\r\n"
      "DPRINT FN$CHRS(27)+'@',1\r\n"
      "DLOCATE 4,1\r\n"
      "DPRINT 'a long line that is cut at the width'\r\n"
      "ENDDEVICE\r\n");
  Outcome run = Run("DEV.PRX");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  // To a text file the printer code is a blank; the raw bytes go as they are and leave the
  // position where it was.
  EXPECT_EQ(Get("out.txt"),
            "Title\r\n\r\n    x y\x1b@\r\n"
            "a long line that is \r\ncut at the width");
}

TEST_F(DeviceCommandTest, SevenDevicesAtMost) {
  std::string prx;
  for (int i = 1; i <= 8; ++i)
    prx += "DEVICE 'n" + std::to_string(i) + ".txt'\r\nDPRINT 'stat [_STAT]'\r\n";
  for (int i = 1; i <= 7; ++i) prx += "ENDDEVICE\r\n";
  prx += "ENDDEVICE\r\nDPRINT 'nowhere'\r\n";
  Put("data/NEST.PRX", prx);
  Outcome run = Run("NEST.PRX");
  // Printing with no device open stops the procedure.
  EXPECT_EQ(run.exit_code, 168) << run.errors;
  EXPECT_NE(run.errors.find("DPRINT 'nowhere'"), std::string::npos) << run.errors;
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(Get("n" + std::to_string(i) + ".txt"), "stat 0");
  // The eighth DEVICE is refused and the seventh stays current.
  EXPECT_EQ(Get("n7.txt"), "stat 0stat 168");
  EXPECT_EQ(Get("n8.txt"), "<missing>");
}

// A device never replaces a data file or its index, whatever the name reaches it.
TEST_F(DeviceCommandTest, DataFilesAreNeverDevices) {
  ASSERT_EQ(Run("SEED.PRX").exit_code, 0);
  std::string data = Get("customers.FD"), index = Get("customers.DIR");
  ASSERT_NE(data, "<missing>");
  Put("data/CLOBBER.PRX",
      "DEVICE 'CUSTOMERS.fd'\r\n"
      "R=WRITE('stat.txt';-1;'[_STAT],')\r\n"
      "DEVICE 'customers.DIR'\r\n"
      "R=WRITE('stat.txt';-1;'[_STAT]')\r\n");
  Outcome run = Run("CLOBBER.PRX");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(Get("customers.FD"), data);
  EXPECT_EQ(Get("customers.DIR"), index);
  EXPECT_EQ(Get("stat.txt"), "163,163");
}

// Printing a text file on a device that is that same file is refused before it is emptied.
TEST_F(DeviceCommandTest, TextFileIsNotItsOwnDevice) {
  const std::string text = "line 1\r\nline 2\r\n";
  Put("datas/in.txt", text);
  Put("data/SELF.PRX", "REPORT 'IN.TXT<in.txt'\r\n");
  Put("data/COPY.PRX", "REPORT 'copy.txt<in.txt'\r\n");
  Outcome run = Run("SELF.PRX");
  EXPECT_EQ(run.exit_code, 163) << run.errors;
  EXPECT_EQ(Get("in.txt"), text);
  run = Run("COPY.PRX");
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(Get("copy.txt"), text);
}

// A serial printer on the tty named in COM1$: the line arrives at the other end.
TEST_F(DeviceCommandTest, SerialPrinter) {
  int master = -1, slave = -1;
  char name[128];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  Put("data/COM.PRX", std::string("COM1$='") + name +
                          "'\r\n"
                          "DEVICE 'COM1:9600,8,N,1'\r\n"
                          "DPRINT 'Ticket \xf1'+.lf$\r\n"
                          "ENDDEVICE\r\n");
  Outcome run = Run("COM.PRX");
  close(slave);
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  std::string got = orv::test::Pty::DrainFd(master, 10);
  close(master);
  EXPECT_EQ(got, "Ticket \xa4\r\n");
}

// The report window of a headless run: its text in the transcript, in UTF-8 from CP1252,
// the button pressed in _CUREDFLD.
TEST_F(DeviceCommandTest, ReportWindow) {
  Put("data/CON.PRX",
      "DEVICE 'CON'\r\n"
      "DPRINT 'Se\xf1or \xe1\xe9 \x80 10'+.lf$+'second line'\r\n"
      "ENDDEVICE\r\n"
      "SYSTEM 'echo [_CUREDFLD] > pressed.txt'\r\n");
  Put("datas/QX_LANG_EN.MSJ", "0020 Close,Print,Again\r\n");
  Put("con.script", "click 101\n");
  Outcome run = Run("CON.PRX", (app_ / "con.script").c_str());
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(run.errors.find("| Se\xc3\xb1or \xc3\xa1\xc3\xa9 \xe2\x82\xac 10\n| second line\n"),
            std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find("viewer \"ReportWin\": 2 lines -> Print"), std::string::npos)
      << run.errors;
  EXPECT_EQ(Get("pressed.txt"), "1\n");
}

// DEVICE with an empty text asks with the device selection window.
TEST_F(DeviceCommandTest, SelectionWindow) {
  orv::test::Pty pty;
  Put("data/SEL.PRX", "COM1$='" + pty.path +
                          "'\r\n"
                          "DEVICE ''\r\n"
                          "R=WRITE('stat.txt';-1;'[_STAT] ')\r\n"
                          "IF _STAT==0\r\n"
                          "  DPRINT 'abcdef'\r\n"
                          "  ENDDEVICE\r\n"
                          "ENDIF\r\n");
  struct Case {
    const char* name;
    const char* script;
    const char* chosen;  // in the transcript
    const char* stat;
  } cases[] = {
      {"cancelled", "key Esc\n", "cancelled", "122 "},
      // OK with nothing chosen says so; then COM1: with odd parity and a width.
      {"serial", "click 1\nanswer ok\nclick 1401 9\nclick 1403 2\nclick 1405\ntype 4\nclick 1\n",
       "COM1:9600,8,O,1 /WD:4", "0 "},
      // DEV asks for a name until it is not DEV.
      {"named", "click 1401 11\nclick 1\ntype DEV\nkey Enter\ntype out.txt /WD:3\nkey Enter\n",
       "out.txt /WD:3", "0 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(app_ / "datas/stat.txt");
    Put("sel.script", c.script);
    Outcome run = Run("SEL.PRX", (app_ / "sel.script").c_str());
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_NE(run.errors.find(std::string("device selection -> ") + c.chosen + "\n"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(Get("stat.txt"), c.stat);
  }
  EXPECT_EQ(pty.Drain(10), "abcd\r\nef");
  EXPECT_EQ(Get("out.txt"), "abc\r\ndef");
}

// "Lpt Config" edits the chosen printer's record: width and page length, then the code
// bytes; the whole file is written back, and a cancelled edit writes nothing.
TEST_F(DeviceCommandTest, PrinterConfiguration) {
  std::string config = "C0,C1,C2,C3,C4,C5,C6,C7,C8,C9,Width,Length\r\n";
  config.resize(160 + 2 * 96, '\0');
  config[160 + 80] = 80;
  config[160 + 88] = 66;
  Put("data/QXPRNP00.DAT", config);
  Put("data/CFG.PRX", "DEVICE ''\r\nR=WRITE('stat.txt';-1;'[_STAT]')\r\n");
  std::string clear = "key End\nkey Back\nkey Back\nkey Back\n";
  Put("cfg.script", "click 1401 1\nclick 1408\nclick 1501\n" + clear +
                        "type 132\nclick 1\nclick 1510\n" + clear + "type 27\nclick 1511\n" +
                        clear +
                        "type 15\nclick 1\n"
                        "click 1408\nkey Esc\nkey Esc\n");
  Outcome run = Run("CFG.PRX", (app_ / "cfg.script").c_str());
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(Get("stat.txt"), "122");
  std::string want = config;
  want[160 + 80] = char(132);
  want[160] = 27;
  want[161] = 15;
  EXPECT_EQ(ReadFile(app_ / "data/QXPRNP00.DAT"), want) << run.errors;
}

}  // namespace
