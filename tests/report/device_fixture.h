// A device environment over the test's temporary folder: variables from a map, the printer
// device nodes looked for in a "dev" folder of the test, and the report window's text kept.
#ifndef ORVALE_TESTS_REPORT_DEVICE_FIXTURE_H
#define ORVALE_TESTS_REPORT_DEVICE_FIXTURE_H

#include <map>
#include <memory>
#include <string>

#include "report/device.h"
#include "support/files_fixture.h"

namespace orv {

class DeviceTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    env_.variable = [this](std::string_view n) {
      auto it = vars_.find(std::string(n));
      return it == vars_.end() ? std::string() : it->second;
    };
    env_.dev_root = (root_ / "dev").string();
    env_.temp_dir = root_.string();
    env_.show_report = [this](std::string_view t) {
      shown_ = std::string(t);
      return Status(0);
    };
  }

  // Opens, writes each text in turn, finishes and closes; the first failing status.
  Status Print(const std::string& device, std::initializer_list<std::string_view> texts) {
    std::unique_ptr<Device> d;
    if (Status st = DeviceOpen(&env_, device, false, &d)) return st;
    for (std::string_view t : texts)
      if (Status st = DeviceWrite(d.get(), t)) return st;
    if (Status st = DeviceFinish(d.get())) return st;
    return DeviceClose(d.get());
  }

  // QXPRNP00.DAT with the given record for printer n (fields 0 to 9, width, length).
  void PutPrinterConfig(int n, const std::string (&codes)[10], uint8_t width, uint8_t length) {
    std::string& rec = config_;
    if (rec.size() < 160 + 96 * size_t(n)) rec.resize(160 + 96 * size_t(n), '\0');
    rec.replace(0, 20, "C1,C2,C3,C4,C5,C6,C7");
    size_t at = 160 + 96 * size_t(n - 1);
    for (int i = 0; i < 10; ++i) rec.replace(at + 8 * i, codes[i].size(), codes[i]);
    rec[at + 80] = static_cast<char>(width);
    rec[at + 88] = static_cast<char>(length);
    Put("QXPRNP00.DAT", config_);
    env_.printer_config = (root_ / "QXPRNP00.DAT").string();
  }

  DeviceEnv env_;
  std::map<std::string, std::string> vars_;
  std::string shown_;
  std::string config_;
};

}  // namespace orv

#endif  // ORVALE_TESTS_REPORT_DEVICE_FIXTURE_H
