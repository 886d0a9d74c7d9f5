// A PDF document written line by line: Courier in CP1252 at 10 points from x = 80, y = page
// height - 80, each line end 10 points lower, an optional PNG drawn at every page's top-left
// corner. Lines longer than the page holds continue on the next line at the right margin, a
// line that would fall below the bottom margin starts a new page, and a page is only added
// when something is drawn on it, so no document ends on an empty page.
#ifndef ORVALE_REPORT_PDFDOC_H
#define ORVALE_REPORT_PDFDOC_H

#include <memory>
#include <string>
#include <string_view>

#include "core/fs.h"
#include "core/val.h"

namespace orv {

// The whole document `doc` (an HPDF_Doc) as PDF bytes; 172 when libharu fails.
Status PdfBytes(void* doc, std::string* out);

class PdfDoc {
 public:
  ~PdfDoc();
  PdfDoc(const PdfDoc&) = delete;
  PdfDoc& operator=(const PdfDoc&) = delete;

  // A new document with full compression. `image` is the host path of the header PNG (empty:
  // none), read through `fs`. 145 when libharu cannot start a document, 164 for an image that
  // cannot be read, 163 for one that is not a PNG libharu accepts.
  static Status Create(Fs* fs, const std::string& image, std::unique_ptr<PdfDoc>* out);

  // Adds text to the current line (any length).
  void Text(std::string_view text) { line_.append(text); }
  // Shows the current line and moves down one line. A size code first in the line sets the
  // size before it is shown, one last in the line after: 0x0F 6 points, 0x0E 14, 0x12 and
  // 0x14 10. With a header image a line of only "=" and blanks shows nothing.
  Status LineEnd();
  // The next line drawn goes to the top of a new page.
  void PageBreak();
  // Shows a pending line and writes the document to host path `path` (through a new file
  // renamed over the old one). 172 when libharu fails, else the file system's status.
  Status Save(Fs* fs, const std::string& path);

  int pages() const { return pages_; }

 private:
  PdfDoc() = default;
  Status StartPage();
  Status Draw(std::string_view text);

  void* doc_ = nullptr;    // HPDF_Doc
  void* page_ = nullptr;   // HPDF_Page, null until something is drawn after a break
  void* font_ = nullptr;   // HPDF_Font
  void* image_ = nullptr;  // HPDF_Image or null
  std::string line_;
  float size_ = 10;
  float y_ = 0;  // baseline of the next line
  int pages_ = 0;
  unsigned long error_ = 0;  // the first libharu error
  friend void PdfError(unsigned long, unsigned long, void*);
};

}  // namespace orv

#endif  // ORVALE_REPORT_PDFDOC_H
