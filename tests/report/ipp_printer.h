// A real IPP printer for tests: the CUPS project's test printer `ippeveprinter` on a loopback
// port, keeping every job's document in a spool folder. It announces itself through DNS-SD,
// so unless an avahi daemon already runs on the machine a private message bus and avahi
// daemon are started for it first. Everything started is ended with the object.
#ifndef ORVALE_TESTS_REPORT_IPP_PRINTER_H
#define ORVALE_TESTS_REPORT_IPP_PRINTER_H

#include <sys/types.h>

#include <string>
#include <vector>

namespace orv {

// A loopback port nobody listens on at the moment.
int FreeLoopbackPort();

class IppPrinter {
 public:
  IppPrinter() = default;
  IppPrinter(const IppPrinter&) = delete;
  IppPrinter& operator=(const IppPrinter&) = delete;
  ~IppPrinter();

  // Starts the printer with its files under `folder` (which must exist). False with *why set
  // when a program is missing or does not come up.
  bool Start(const std::string& folder, std::string* why);

  // The printer's ipp:// address.
  std::string Uri() const;

  // The document of the job numbered `job` (1 for the first), waiting for the printer to
  // have kept it. False when no such document appears.
  bool Document(int job, std::string* bytes, std::string* name = nullptr);

 private:
  pid_t Spawn(const std::vector<std::string>& argv, const std::string& log);

  std::string folder_, spool_;
  int port_ = 0;
  std::vector<pid_t> children_;  // in the order started, ended in reverse
};

}  // namespace orv

#endif  // ORVALE_TESTS_REPORT_IPP_PRINTER_H
