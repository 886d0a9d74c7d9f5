// What the data benchmarks share: a timer and the generated 200-byte records (a 10-digit key
// and a 190-byte payload).
#ifndef ORVALE_BENCH_BENCH_RECORDS_H
#define ORVALE_BENCH_BENCH_RECORDS_H

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace bench {

inline double Seconds(const std::function<void()>& fn) {
  auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline std::string KeyText(uint32_t n) {
  char b[16];
  std::snprintf(b, sizeof b, "%010u", n);
  return b;
}

inline std::string Payload(uint32_t n) {
  std::string p(190, ' ');
  std::snprintf(p.data(), p.size(), "payload of record %u", n);
  p[std::char_traits<char>::length(p.c_str())] = ' ';
  return p;
}

}  // namespace bench

#endif  // ORVALE_BENCH_BENCH_RECORDS_H
