// Opening, finishing and closing devices.
#include <cctype>
#include <string>

#include "core/hostpath.h"
#include "core/tempfiles.h"
#include "report/device.h"

namespace orv {
namespace {

// Stores what a failure concerns in env->detail and hands back the status unchanged, so a caller
// can record and return in one statement; DeviceOpen clears detail at its start.
Status Fail(DeviceEnv* env, Status st, std::string detail) {
  env->detail = std::move(detail);
  return st;
}

// An exact, case-sensitive match against the eight names; a device with one of these names writes
// to unixprn.txt in OpenFileKind, not to a file of its own name.
bool IsPrinterFileName(std::string_view n) {
  static constexpr std::string_view kNames[] = {"lp0",  "lp1",  "lp2",  "usb0",
                                                "usb1", "usb2", "usb3", "usb4"};
  for (std::string_view k : kNames)
    if (n == k) return true;
  return false;
}

// True only when the text after the last dot is "log" or "out" in any letter case, so "Run.LOG"
// keeps its content and "report.txt" or a name without a dot does not.
bool KeepsContent(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == "log" || ext == "out";
}

// Any nonzero Stat status counts as absent, whatever the reason.
bool Exists(Fs* fs, const std::string& host) {
  FsStat st;
  return fs->Stat(host, &st) == 0;
}

// The host path a file-kind device writes. LPT1 to LPT6 without a path in their variable go
// to the printer device nodes; a port never becomes a file of its own name.
// `value` is the port's variable.
Status ResolvePath(DeviceEnv* env, const Device& d, const std::string& value, std::string* host) {
  // Ports and serial kinds with a non-empty variable use that value as the path; LPT1 to LPT6 with
  // an empty one probe the device nodes.
  if (d.kind & (kDevPort | kDevSerial)) {
    if (!value.empty()) return HostPathWith(env->fs, ValOf(value), host);
    if (d.printer) {
      // Nodes count from 0: with dev_root "/dev", LPT2 tries /dev/lp1 and then /dev/usb/lp1, and
      // the first that exists is used.
      std::string n = std::to_string(d.printer - 1);
      for (std::string p : {env->dev_root + "/lp" + n, env->dev_root + "/usb/lp" + n}) {
        if (Exists(env->fs, p)) {
          *host = p;
          return 0;
        }
      }
      return Fail(env, 164,
                  d.name + ": " + d.name + "$ is empty and there is no " + env->dev_root + "/lp" +
                      n + " or " + env->dev_root + "/usb/lp" + n);
    }
  }
  return HostPathWith(env->fs, ValOf(d.name), host);
}

// Refuses a device file that is one of the files being read, whatever name reaches it.
Status CheckNotRead(DeviceEnv* env, const Device& d) {
  FsStat target;
  // A target that does not exist yet cannot be one of the files being read, so a failing Stat lets
  // the open go on.
  if (env->fs->Stat(d.path, &target)) return 0;  // not there yet: nothing it could be
  // A copy, so that the in_use names added below leave env->reading unchanged.
  std::vector<std::string> files = env->reading;
  if (env->in_use)
    for (std::string& f : env->in_use()) files.push_back(std::move(f));
  for (const std::string& r : files) {
    FsStat st;
    // Comparing device and inode catches the same file reached through a link or another spelling
    // of its path.
    if (env->fs->Stat(r, &st) == 0 && st.dev == target.dev && st.ino == target.ino)
      return Fail(env, 163, d.name + ": the device file is a file being read");
  }
  return 0;
}

std::string FindHeaderImage(DeviceEnv* env) {
  // The image the report chose is used without checking it exists; otherwise the first folder in
  // order that holds pdf_header.png wins, and an empty string means no image.
  if (!env->header_image.empty()) return env->header_image;
  for (const std::string& dir : env->definition_folders) {
    std::string p = dir + "/pdf_header.png";
    if (Exists(env->fs, p)) return p;
  }
  return std::string();
}

Status SendOffCodes(Device* d) {
  // Joins the record's odd-numbered codes (1, 3, 5 and on below kPrinterCodes) and sends them raw;
  // only devices with kDevCodes send anything. It runs right after each open and again in
  // DeviceClose.
  if (!(d->kind & kDevCodes)) return 0;
  std::string bytes;
  for (int i = 1; i < kPrinterCodes; i += 2) bytes += d->rec.codes[i];
  return DeviceSend(d, bytes);
}

Status OpenFileKind(DeviceEnv* env, Device* d) {
  // Printer file names, and code-using devices when print_to_file is set, all go to unixprn.txt.
  if (IsPrinterFileName(d->name) || ((d->kind & kDevCodes) && env->kinds.print_to_file)) {
    if (Status st = HostPathWith(env->fs, "unixprn.txt"_v, &d->path)) return st;
  } else {
    std::string value;
    if ((d->kind & (kDevPort | kDevSerial)) && env->variable) value = env->variable(d->name + "$");
    // An IPP address in the port's variable turns the device into a raw spool job: no file is
    // opened, so the read check and the emptying below are skipped.
    if (IsIppAddress(value)) {
      d->kind |= kDevSpooler;
      if (Status st = SpoolJob::Start(value, env->job_title, kRawFormat, &d->spool, &env->detail))
        return Fail(env, st, d->name + "$ " + env->detail);
      return SendOffCodes(d);
    }
    if (Status st = ResolvePath(env, *d, value, &d->path)) return st;
  }
  if (Status st = CheckNotRead(env, *d)) return st;
  // Only a plain known file (exactly kDevKnown | kDevFile) is emptied first, since writes append;
  // 164 from Remove, a file not there, is not a failure.
  if (d->kind == (kDevKnown | kDevFile) && !KeepsContent(d->name)) {
    Status st = env->fs->Remove(d->path);
    if (st && st != 164) return Fail(env, st, d->name);
  }
  if (Status st = d->file.Open(d->path, kFsWrite | kFsCreate | kFsAppend))
    return Fail(env, st, d->name);
  return SendOffCodes(d);
}

// COMn: the tty in the variable COMn$, else the port's default tty.
Status OpenSerial(DeviceEnv* env, Device* d) {
  platform::SerialSettings s;
  // Names whose settings SerialParse refuses, and a missing port table, both give 0xFFFF.
  if (!platform::SerialParse(d->name, &s)) return Fail(env, 0xFFFF, d->name);
  if (!env->serial) return Fail(env, 0xFFFF, d->name + ": no serial port table");
  // The port is the text before the colon, so "COM2:..." looks up the variable COM2$.
  std::string port = d->name.substr(0, d->name.find(':'));
  std::string path = env->variable ? env->variable(port + "$") : std::string();
  if (path.empty()) path = platform::SerialDefaultPath(s.number);
  if (Status st = platform::SerialOpen(*env->serial, d->name, path, &d->port))
    return Fail(env, st, d->name + " (" + path + ")");
  return SendOffCodes(d);
}

// WINPRN: the user chooses the printer, the pages are laid out until the device closes.
Status OpenPagePrinter(DeviceEnv* env, Device* d, bool landscape) {
  std::vector<std::string> printers = SpoolPrinters();
  std::string own = env->variable ? env->variable("WINPRN$") : std::string();
  // An IPP address in WINPRN$ goes to the front, ahead of the spooler's default, so it is also the
  // printer taken when there is no chooser.
  if (IsIppAddress(own)) printers.insert(printers.begin(), own);
  if (env->choose_printer) {
    // The chooser may change landscape, which then decides the orientation given to
    // PageLayout::Create; its status (122 when cancelled) is returned with the device name.
    if (Status st = env->choose_printer(printers, &d->queue, &landscape))
      return Fail(env, st, d->name);
  } else if (printers.empty()) {
    return Fail(env, 141, "no printer");
  } else {
    d->queue = printers.front();
  }
  if (Status st = PageLayout::Create(landscape, &d->pages)) return Fail(env, st, d->name);
  return 0;
}

// Sends WINPRN's pages to the chosen printer as one PDF job.
Status PrintPages(DeviceEnv* env, Device* d) {
  std::string pdf;
  Status st = d->pages->Finish(&pdf);
  // The layout is dropped whatever Finish returns, so a device's pages are sent at most once.
  d->pages.reset();
  if (st) return st;
  std::unique_ptr<SpoolJob> job;
  if ((st = SpoolJob::Start(d->queue, env->job_title, kPdfFormat, &job, &env->detail))) return st;
  // A failed Write short-circuits, so Finish runs only after the whole PDF was written.
  if ((st = job->Write(pdf)) || (st = job->Finish())) return Fail(env, st, d->queue);
  return 0;
}

}  // namespace

// DeviceClose returns at once on a closed device, so after an explicit close the destructor does
// nothing.
Device::~Device() {
  Status st = DeviceClose(this);
  (void)st;  // a caller that cares closes first and reads the status
}

Status DeviceOpen(DeviceEnv* env, std::string_view text, bool commas,
                  std::unique_ptr<Device>* out) {
  env->detail.clear();
  DeviceSpec spec = ParseDeviceString(text, commas, env->yes);
  auto d = std::make_unique<Device>(env);
  d->name = spec.name;
  d->kind = DeviceKindOf(spec.name, env->kinds);
  d->printer = PrinterNumberOf(spec.name);
  // A record is loaded for every device; lines and width fall back to its length and width when
  // the string gives none, and the step falls back to 1.
  if (Status st = PrinterRecordLoad(env->fs, env->printer_config, d->printer, &d->rec))
    return Fail(env, st, "QXPRNP00.DAT");
  d->lp = spec.has_lp ? spec.lp : d->rec.length;
  d->wd = spec.has_wd ? spec.wd : d->rec.width;
  d->st = spec.has_st ? spec.st : 1;
  d->vw = spec.vw;
  // First, so that a failure here leaves nothing open.
  if (env->mirror) {
    // The mirror runs before any file, port or job is opened, so its failure leaves nothing to
    // close.
    if (Status st = env->mirror(*d)) return st;
  }

  Status st = 0;
  // The first matching test wins: a kind of exactly kDevKnown is the page printer, and the serial
  // test comes before the file test.
  if (d->kind == kDevKnown) {
    st = OpenPagePrinter(env, d.get(), spec.landscape);
  } else if (d->kind & kDevSerial) {
    st = OpenSerial(env, d.get());
  } else if (d->kind & kDevFile) {
    st = OpenFileKind(env, d.get());
  } else if (d->kind & kDevWindow) {
    d->temp = true;
    // The report window's text goes to a private, uniquely named rep*.tmp in temp_dir; temp makes
    // DeviceClose remove it, and any creation failure becomes 130.
    st = CreateUniqueHost(env->temp_dir, "rep", ".tmp", &d->path, &d->file, kFsPrivate | kFsAppend);
    if (st) st = Fail(env, 130, env->temp_dir);
  } else if (d->kind & kDevPdf) {
    // The ninth open PDF gives 145; the count rises only after the document is created and falls
    // in DeviceClose.
    if (env->pdf_open >= kMaxPdfOpen) return Fail(env, 145, d->name);
    if ((st = HostPathWith(env->fs, ValOf(d->name), &d->path))) return Fail(env, st, d->name);
    if ((st = CheckNotRead(env, *d))) return st;
    std::string image = FindHeaderImage(env);
    if ((st = PdfDoc::Create(env->fs, image, &d->pdf))) return Fail(env, st, image);
    ++env->pdf_open;
  }
  if (st) {
    // Marked closed before d is destroyed, so the destructor's DeviceClose sends no codes and
    // touches no channel.
    d->closed = true;
    return st;
  }
  *out = std::move(d);
  return 0;
}

Status DeviceFinish(Device* d) {
  DeviceEnv* env = d->env;
  if (d->kind & kDevCodes) {
    // codes[1] is sent as the end of output; DeviceClose sends it again among the odd codes.
    if (Status st = DeviceSend(d, d->rec.codes[1])) return st;
  }
  if (d->kind & kDevWindow) {
    // The window's file is read back whole from offset 0: over 64 MiB gives 146, a short read
    // gives 130, and the text reaches show_report as read.
    uint64_t size = 0;
    if (Status st = env->fs->Size(d->file.fd(), &size)) return st;
    if (size > kMaxReportText) return Fail(env, 146, d->name);
    std::string text(size, '\0');
    size_t got = 0;
    if (Status st = env->fs->ReadAt(d->file.fd(), 0, text.data(), text.size(), &got)) return st;
    if (got != size) return Fail(env, 130, d->path);
    if (env->show_report) return env->show_report(text);
    return 0;
  }
  // Only a plain known file with /VW is opened with its program here; a PDF is opened after
  // saving, in DeviceClose.
  if (d->kind == (kDevKnown | kDevFile) && d->vw && env->open_with) return env->open_with(d->path);
  return 0;
}

Status DeviceClose(Device* d) {
  if (d->closed) return 0;
  // Set first, so a second call, or the destructor after an explicit close, returns 0 at once.
  d->closed = true;
  DeviceEnv* env = d->env;
  Status st = 0;
  if (d->spool) {
    // Codes go out before the job finishes; a codes failure is kept over the Finish status.
    st = SendOffCodes(d);
    Status fin = d->spool->Finish();
    if (!st) st = fin;
    d->spool.reset();
  }
  if (d->file.is_open()) {
    st = SendOffCodes(d);
    Status cl = d->file.Close();
    if (!st) st = cl;
    // The report window's own file is removed only after it is closed.
    if (d->temp) {
      Status rm = env->fs->Remove(d->path);
      if (!st) st = rm;
    }
  }
  if (d->port >= 0) {
    st = SendOffCodes(d);
    platform::SerialClose(*env->serial, d->port);
    d->port = -1;
  }
  if (d->pages) {
    Status pr = PrintPages(env, d);
    // A printing failure returns at once, so the detail names the printer, not the device.
    if (pr) return pr;  // env->detail names the printer
  }
  if (d->pdf) {
    st = d->pdf->Save(env->fs, d->path);
    d->pdf.reset();
    // The open count drops whether or not saving worked; the PDF is opened with its program only
    // after a good save.
    --env->pdf_open;
    if (!st && d->vw && env->open_with) st = env->open_with(d->path);
  }
  // Any other failure names the device in env->detail.
  if (st) env->detail = d->name;
  return st;
}

}  // namespace orv
