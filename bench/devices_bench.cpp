// Lines written through an output device, timed: devices_bench LINES DEVICE prints the
// seconds DeviceOpen to DeviceClose took (a PDF device saves its document at close).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "report/device.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: devices_bench LINES DEVICE\n");
    return 2;
  }
  long lines = std::atol(argv[1]);
  orv::DeviceEnv env;
  auto t0 = std::chrono::steady_clock::now();
  std::unique_ptr<orv::Device> d;
  if (orv::Status st = orv::DeviceOpen(&env, argv[2], false, &d)) {
    std::fprintf(stderr, "open: %u %s\n", unsigned(st), env.detail.c_str());
    return 1;
  }
  char text[128];
  for (long i = 1; i <= lines; ++i) {
    std::snprintf(text, sizeof text, "%06ld Customer account statement line  %10ld.%02ld EUR\r\n",
                  i, i * 37, i % 100);
    if (orv::Status st = orv::DeviceWrite(d.get(), text)) {
      std::fprintf(stderr, "write: %u\n", unsigned(st));
      return 1;
    }
  }
  if (orv::Status st = orv::DeviceFinish(d.get()); st || (st = orv::DeviceClose(d.get()))) {
    std::fprintf(stderr, "close: %u %s\n", unsigned(st), env.detail.c_str());
    return 1;
  }
  std::chrono::duration<double> s = std::chrono::steady_clock::now() - t0;
  std::printf("%.3f\n", s.count());
  return 0;
}
