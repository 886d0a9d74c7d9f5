// Runs a checking tool (qpdf, pdftotext ...) through the shell and keeps its output.
#ifndef ORVALE_TESTS_REPORT_TOOL_RUN_H
#define ORVALE_TESTS_REPORT_TOOL_RUN_H

#include <cstdio>
#include <string>

namespace orv {

struct ToolRun {
  int status;       // as pclose gives it: 0 when the tool succeeded
  std::string out;  // standard output and error together
};

inline ToolRun Shell(const std::string& cmd) {
  ToolRun r{-1, {}};
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  r.status = pclose(p);
  return r;
}

}  // namespace orv

#endif  // ORVALE_TESTS_REPORT_TOOL_RUN_H
