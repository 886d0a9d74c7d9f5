// Printing through the print dialog: text laid out in pages the way a page printer draws
// it, rendered as a PDF document that is then sent to the chosen printer.
//
// The page is measured in the pixels of a 600 dpi printer (H across, V down): top margin 5 %
// of V, left margin 4 % of V, a new page when a line would start below 97 % of V, line height
// 92 % of V over 64 lines (portrait) or 36 (landscape). The base value B = H * 175 / 8000
// (portrait) or H * 175 / 13600 (landscape) gives the font: height 3 * (B mod 256) / 4,
// character width (W / 2) mod 128, where the width value W is B unless a printer code chose
// another. Printer codes at the start of a line choose the line's font: 0x0F condensed (W
// 64), 0x0E wide (W 208), 0x12 and 0x14 back to B, 0x10 underline, 0x1C bold, 0x1E italic;
// 0x11, 0x1D and 0x1F add nothing, and a line starting with no code that adds something
// keeps the font before. Codes elsewhere and other control characters draw nothing.
#ifndef ORVALE_REPORT_PAGELAYOUT_H
#define ORVALE_REPORT_PAGELAYOUT_H

#include <memory>
#include <string>
#include <string_view>

#include "core/val.h"

namespace orv {

// The font a line is drawn with.
struct LineFont {
  int width_value = 0;  // W
  bool underline = false, bold = false, italic = false;
};

// The font chosen by the printer codes that start a line (reading stops at the first other
// byte), starting from `base` (B); `now` when those codes add nothing.
LineFont FontOfLineStart(std::string_view line, int base, const LineFont& now);

class PageLayout {
 public:
  ~PageLayout();
  PageLayout(const PageLayout&) = delete;
  PageLayout& operator=(const PageLayout&) = delete;

  // A new A4 document, portrait or landscape. 145 when libharu cannot start one.
  static Status Create(bool landscape, std::unique_ptr<PageLayout>* out);

  // Draws text at the current position (no line ends in it).
  Status Text(std::string_view text);
  // Moves to the left margin of the next line, on a new page when it would start too low.
  Status LineEnd();
  // The finished document. 172 when libharu fails.
  Status Finish(std::string* pdf);

  int pages() const { return pages_; }
  int base() const { return base_; }

 private:
  PageLayout() = default;
  Status StartPage();

  void* doc_ = nullptr;   // HPDF_Doc
  void* page_ = nullptr;  // HPDF_Page, null until something is drawn on a new page
  void* fonts_[4] = {};   // Courier: regular, bold, oblique, bold oblique
  bool landscape_ = false;
  float scale_ = 0;         // points per printer pixel
  int h_ = 0, v_ = 0;       // the page in printer pixels
  int base_ = 0;            // B
  int line_ = 0;            // line height in pixels
  int x_ = 0, y_ = 0;       // the current position in pixels from the top-left corner
  bool line_start_ = true;  // nothing drawn since the last line end
  LineFont font_;
  std::string pending_;  // the codes that started the line so far
  int pages_ = 0;
  unsigned long error_ = 0;
  friend void PageLayoutError(unsigned long, unsigned long, void*);
};

}  // namespace orv

#endif  // ORVALE_REPORT_PAGELAYOUT_H
