// Print jobs through CUPS: a printer is a CUPS destination by name, an ipp:// or ipps://
// address used directly, or (an empty name) CUPS's default destination. A job is started,
// its document data written as it comes and finished at the end.
#ifndef ORVALE_REPORT_SPOOLER_H
#define ORVALE_REPORT_SPOOLER_H

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/val.h"

namespace orv {

inline constexpr const char* kRawFormat = "application/vnd.cups-raw";
inline constexpr const char* kPdfFormat = "application/pdf";

// Whether a printer name is an IPP address.
bool IsIppAddress(std::string_view printer);

// The CUPS destinations by name, CUPS's default one first (none when CUPS knows no printer).
std::vector<std::string> SpoolPrinters();

class SpoolJob {
 public:
  ~SpoolJob();  // an unfinished job is cancelled
  SpoolJob(const SpoolJob&) = delete;
  SpoolJob& operator=(const SpoolJob&) = delete;

  // Starts a job titled `title` whose one document has the MIME type `format`. 141 when no
  // default printer exists, 163 for a printer CUPS does not know or that refuses the job,
  // 172 when the document cannot be started; *detail tells which printer and why.
  static Status Start(const std::string& printer, const std::string& title, const char* format,
                      std::unique_ptr<SpoolJob>* out, std::string* detail);
  // 172 when the printer stops taking data.
  Status Write(std::string_view bytes);
  // Ends the document; 172 when the printer does not accept it.
  Status Finish();

 private:
  SpoolJob() = default;
  void* dest_ = nullptr;  // cups_dest_t
  void* http_ = nullptr;  // http_t
  void* info_ = nullptr;  // cups_dinfo_t
  int job_ = 0;
  bool open_ = false;  // a document is being sent
};

}  // namespace orv

#endif  // ORVALE_REPORT_SPOOLER_H
