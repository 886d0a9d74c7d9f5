/*
 * Drives the CUPS destination API. SpoolPrinters lists the queues. A SpoolJob acquires a
 * destination, a connection and destination info in that order, then creates the job and opens its
 * single document. Write streams data and Finish closes the document. The destructor cancels a job
 * that is still open and frees whatever was acquired, so Start can just return when a step fails.
 */
#include "report/spooler.h"

#include <cups/cups.h>

namespace orv {
namespace {

// These cast the opaque void* members back to the CUPS types they hold.
cups_dest_t* Dest(void* p) {
  return static_cast<cups_dest_t*>(p);
}
http_t* Http(void* p) {
  return static_cast<http_t*>(p);
}
cups_dinfo_t* Info(void* p) {
  return static_cast<cups_dinfo_t*>(p);
}

}  // namespace

bool IsIppAddress(std::string_view printer) {
  return printer.substr(0, 6) == "ipp://" || printer.substr(0, 7) == "ipps://";
}

std::vector<std::string> SpoolPrinters() {
  cups_dest_t* dests = nullptr;
  int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) {
    if (dests[i].instance) continue;  // instances share their printer's queue
    // The default destination is inserted at the front, so it comes first wherever CUPS listed it.
    if (dests[i].is_default)
      names.insert(names.begin(), dests[i].name);
    else
      names.push_back(dests[i].name);
  }
  cupsFreeDests(n, dests);
  return names;
}

SpoolJob::~SpoolJob() {
  if (open_ && http_) {
    ipp_status_t st = cupsCancelDestJob(Http(http_), Dest(dest_), job_);
    (void)st;  // nothing is left to tell: the job is abandoned
  }
  if (info_) cupsFreeDestInfo(Info(info_));
  if (http_) httpClose(Http(http_));
  if (dest_) cupsFreeDests(1, Dest(dest_));
}

Status SpoolJob::Start(const std::string& printer, const std::string& title, const char* format,
                       std::unique_ptr<SpoolJob>* out, std::string* detail) {
  std::unique_ptr<SpoolJob> j(new SpoolJob());
  const bool direct = IsIppAddress(printer);
  j->dest_ = direct ? cupsGetDestWithURI(nullptr, printer.c_str())
                    : cupsGetNamedDest(CUPS_HTTP_DEFAULT,
                                       printer.empty() ? nullptr : printer.c_str(), nullptr);
  if (!j->dest_) {
    *detail = printer.empty() ? std::string("no default printer") : printer;
    // An empty name means the default queue was asked for, hence 141 rather than 163.
    return printer.empty() ? 141 : 163;
  }
  j->http_ = cupsConnectDest(Dest(j->dest_), direct ? CUPS_DEST_FLAGS_DEVICE : CUPS_DEST_FLAGS_NONE,
                             30000, nullptr, nullptr, 0, nullptr, nullptr);
  if (!j->http_) {
    *detail = printer + ": " + cupsLastErrorString();
    return 163;
  }
  j->info_ = cupsCopyDestInfo(Http(j->http_), Dest(j->dest_));
  if (!j->info_) {
    *detail = printer + ": " + cupsLastErrorString();
    return 163;
  }
  // cupsCreateDestJob returns an ipp_status_t, and values above IPP_STATUS_OK_CONFLICTING are
  // errors.
  if (cupsCreateDestJob(Http(j->http_), Dest(j->dest_), Info(j->info_), &j->job_, title.c_str(), 0,
                        nullptr) > IPP_STATUS_OK_CONFLICTING) {
    *detail = printer + ": " + cupsLastErrorString();
    return 163;
  }
  // This is set before the document is started, so a failure to start it still lets the destructor
  // cancel the created job.
  j->open_ = true;
  if (cupsStartDestDocument(Http(j->http_), Dest(j->dest_), Info(j->info_), j->job_, title.c_str(),
                            format, 0, nullptr, 1) != HTTP_STATUS_CONTINUE) {
    *detail = printer + ": " + cupsLastErrorString();
    return 172;
  }
  *out = std::move(j);
  return 0;
}

Status SpoolJob::Write(std::string_view bytes) {
  if (!open_) return 172;
  if (bytes.empty()) return 0;
  return cupsWriteRequestData(Http(http_), bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE
             ? 0
             : 172;
}

Status SpoolJob::Finish() {
  if (!open_) return 172;
  // It is cleared before finishing, so the destructor does not cancel a document that was already
  // refused.
  open_ = false;
  return cupsFinishDestDocument(Http(http_), Dest(dest_), Info(info_)) > IPP_STATUS_OK_CONFLICTING
             ? 172
             : 0;
}

}  // namespace orv
