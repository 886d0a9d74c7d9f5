// Output devices: open a device string, write text at a page position, move forward, finish
// and close. Text files, printer ports (as files or device nodes), the report window's
// collecting file, PDF documents, raw jobs to an IPP printer named in LPTn$, and WINPRN
// (pages laid out and sent as a PDF to the printer the user chooses) and serial ports
// (COMn: on the tty in COMn$, else /dev/ttyS<n-1>) are built here; printers by name answer
// 148 until their layer exists.
//
// Everything the devices need from the rest of the engine comes through a DeviceEnv the
// caller fills: the file system, the value of a variable, the folders to search, the
// files being read, and what to do to show a result.
#ifndef ORVALE_REPORT_DEVICE_H
#define ORVALE_REPORT_DEVICE_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/fs.h"
#include "core/val.h"
#include "platform/serial.h"
#include "report/devstring.h"
#include "report/pagelayout.h"
#include "report/pdfdoc.h"
#include "report/prnconfig.h"
#include "report/spooler.h"

namespace orv {

// A write to a serial device that takes longer than this fails with 171.
inline constexpr uint32_t kSerialWriteLimitMs = 1000;
// At most this many PDF documents are open at once.
inline constexpr int kMaxPdfOpen = 8;
// The report window shows at most this much text.
inline constexpr uint64_t kMaxReportText = 64u << 20;

struct Device;

struct DeviceEnv {
  Fs* fs = PosixFs();
  KindOptions kinds;
  std::string yes = "Ss";  // the letters that answer yes (/VW:): the first field of "0011"
  // The value of a variable such as "LPT1$" (empty when unset or empty).
  std::function<std::string(std::string_view name)> variable;
  std::string printer_config;                   // host path of QXPRNP00.DAT; empty: none
  std::vector<std::string> definition_folders;  // host folders searched for pdf_header.png
  std::string header_image;          // host path of the image a report chose; empty: search
  std::string job_title = "Orvale";  // the name of print jobs
  std::string temp_dir = "/tmp";     // host folder of the report window's file
  std::string dev_root = "/dev";     // where the printer device nodes are looked for
  // Host paths of the files the caller is reading: never a device's file. `in_use`, when
  // set, names more of them at each open (the files open at that moment).
  std::vector<std::string> reading;
  std::function<std::vector<std::string>()> in_use;
  // Opens a finished file with the program associated with its type.
  std::function<Status(const std::string& path)> open_with;
  // Chooses the printer of a WINPRN job among `printers` (CUPS's destinations, the default
  // first, and an ipp:// address in WINPRN$): 0 with *printer set and *landscape possibly
  // changed, 122 when cancelled. Empty: the first printer, 141 when there is none.
  std::function<Status(const std::vector<std::string>& printers, std::string* printer,
                       bool* landscape)>
      choose_printer;
  // Shows the report window's text (CP1252).
  std::function<Status(std::string_view text)> show_report;
  // Called after every change of the position with the device (the _DEV variables); a
  // failure stops the write. page_size is called when a write or a move starts, to take a
  // new LP and WD from them.
  std::function<Status(const Device&)> mirror;
  std::function<void(uint16_t* lp, uint16_t* wd)> page_size;

  // The serial port table serial devices open in, and the clock of their writes.
  platform::SerialTable* serial = nullptr;
  platform::SerialClock* serial_clock = &platform::RealSerialClock();

  int pdf_open = 0;    // PDF documents open now
  std::string detail;  // what the last failure concerned
};

struct Device {
  DeviceEnv* env = nullptr;
  uint16_t kind = 0;
  uint16_t printer = 0;             // 1 to 6 for LPT1 to LPT6
  uint16_t status = 0;              // the last write's status
  uint16_t lp = 0, wd = 0, st = 1;  // lines per page and width, 0: no limit
  bool vw = false;
  uint16_t page = 1, line = 1, column = 1;
  std::string name;  // as in the device string
  std::string path;  // the host file written (for PDF: saved at close)
  PrinterRecord rec;
  FsFile file;
  std::unique_ptr<PdfDoc> pdf;
  std::unique_ptr<SpoolJob> spool;    // a raw job to the printer in the port's variable
  std::unique_ptr<PageLayout> pages;  // WINPRN: the pages sent to `queue` at close
  std::string queue;                  // WINPRN: the printer chosen
  int port = -1;                      // a serial device's entry in env->serial
  uint64_t deadline_us = 0;           // a serial device's write must end by then (0: none)
  bool temp = false;                  // the file is the report window's own: removed at close
  bool closed = false;

  explicit Device(DeviceEnv* e) : env(e), file(e->fs) {}
  ~Device();
};

// Parses and opens a device string (`commas`: a report's DEVICE$, "," standing for " /").
// 0 with *out set, else the status with env->detail telling what it concerns: 164 for a
// printer port without a path or device node, 163 for a device file that is one of the
// files being read, 145 for a ninth PDF, 171 for a serial port that cannot be opened, 0xFFFF
// for serial settings refused or no free port, 148 for devices not built yet, the file
// system's status when a file cannot be opened.
Status DeviceOpen(DeviceEnv* env, std::string_view text, bool commas, std::unique_ptr<Device>* out);
// Sends bytes as they are, without translation or a change of the position.
Status DeviceSend(Device* d, std::string_view bytes);
// Writes text at the current position: CR LF pairs end lines, text is cut at the width.
Status DeviceWrite(Device* d, std::string_view text);
// Moves forward to (line, column) with line ends and blanks.
Status DeviceMoveTo(Device* d, uint16_t line, uint16_t column);
// The end of the output: printer reset, the report window shown, a text file with /VW:S
// opened with its program.
Status DeviceFinish(Device* d);
// Sends the printer reset again and closes; a PDF document is saved here. Closing twice
// does nothing.
Status DeviceClose(Device* d);

}  // namespace orv

#endif  // ORVALE_REPORT_DEVICE_H
