/*
 * Lays text out on A4 pages with libharu, measuring in printer pixels and converting to points
 * only when drawing. Create fixes the geometry and fonts; Text gathers the printer codes that
 * start a line until the first other byte picks the font, then draws the printable run; LineEnd
 * moves down and drops the page when it runs out; Finish ensures one page exists before producing
 * the bytes. libharu errors are recorded through PageLayoutError and turn later calls into 172.
 */
#include "report/pagelayout.h"

#include <hpdf.h>

#include "report/pdfdoc.h"

namespace orv {
namespace {

constexpr int kDpi = 600;
constexpr float kA4WidthPt = 595.276f, kA4HeightPt = 841.89f;
constexpr float kCourierAdvance = 0.6f;  // Courier's advance per point of size
constexpr int kCondensed = 64, kWide = 208;

HPDF_Doc Doc(void* p) {
  return static_cast<HPDF_Doc>(p);
}
HPDF_Page Page(void* p) {
  return static_cast<HPDF_Page>(p);
}

bool IsCode(uint8_t c) {
  switch (c) {
    case 0x0E:
    case 0x0F:
    case 0x10:
    case 0x11:
    case 0x12:
    case 0x14:
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x1F:
      return true;
    default:
      return false;
  }
}

}  // namespace

void PageLayoutError(unsigned long error, unsigned long, void* user) {
  PageLayout* p = static_cast<PageLayout*>(user);
  // Only the first error is kept.
  if (!p->error_) p->error_ = error;
}

LineFont FontOfLineStart(std::string_view line, int base, const LineFont& now) {
  LineFont f;
  f.width_value = base;
  bool adds = false;
  size_t i = 0;
  for (; i < line.size() && IsCode(static_cast<uint8_t>(line[i])); ++i) {
    switch (static_cast<uint8_t>(line[i])) {
      case 0x0F:
        f.width_value = kCondensed;
        adds = true;
        break;
      case 0x0E:
        f.width_value = kWide;
        adds = true;
        break;
      case 0x12:
      case 0x14:
        f.width_value = base;
        adds = true;
        break;
      case 0x10:
        f.underline = adds = true;
        break;
      case 0x1C:
        f.bold = adds = true;
        break;
      case 0x1E:
        f.italic = adds = true;
        break;
      default:
        break;  // the "off" codes add nothing
    }
  }
  // Codes 0x1C 0x0F give bold condensed (W 64) built from scratch, dropping an earlier underline
  // or italic, while 0x11 alone returns `now` unchanged.
  return adds ? f : now;
}

PageLayout::~PageLayout() {
  if (doc_) HPDF_Free(Doc(doc_));
}

Status PageLayout::Create(bool landscape, std::unique_ptr<PageLayout>* out) {
  std::unique_ptr<PageLayout> p(new PageLayout());
  p->doc_ = HPDF_New(&PageLayoutError, p.get());
  // On any failure the unique_ptr's destructor frees the partly built document.
  if (!p->doc_) return 145;
  if (HPDF_SetCompressionMode(Doc(p->doc_), HPDF_COMP_ALL) != HPDF_OK) return 145;
  const char* names[4] = {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"};
  for (int i = 0; i < 4; ++i) {
    p->fonts_[i] = HPDF_GetFont(Doc(p->doc_), names[i], "CP1252");
    if (!p->fonts_[i]) return 145;
  }
  p->landscape_ = landscape;
  p->scale_ = 72.0f / kDpi;
  // At 600 dpi the scale is 0.12 points per pixel, so portrait A4 truncates to 4960 by 7015
  // pixels.
  int w = static_cast<int>(kA4WidthPt / p->scale_), h = static_cast<int>(kA4HeightPt / p->scale_);
  p->h_ = landscape ? h : w;
  p->v_ = landscape ? w : h;
  // Portrait B = 4960 * 175 / 8000 = 108; landscape divides the long side, 7015 * 175 / 13600 =
  // 90.
  p->base_ = landscape ? p->h_ * 175 / 13600 : p->h_ * 175 / 8000;
  // Portrait lines are 7015 * 92 / 100 / 64 = 100 pixels apart, landscape 4960 * 92 / 100 / 36 =
  // 126.
  p->line_ = p->v_ * 92 / 100 / (p->h_ < p->v_ ? 64 : 36);
  p->font_.width_value = p->base_;
  p->x_ = p->v_ * 4 / 100;
  p->y_ = p->v_ * 5 / 100;
  *out = std::move(p);
  return 0;
}

Status PageLayout::StartPage() {
  HPDF_Page p = HPDF_AddPage(Doc(doc_));
  if (!p) return 172;
  HPDF_Page_SetSize(p, HPDF_PAGE_SIZE_A4, landscape_ ? HPDF_PAGE_LANDSCAPE : HPDF_PAGE_PORTRAIT);
  page_ = p;
  ++pages_;
  return error_ ? 172 : 0;
}

Status PageLayout::Text(std::string_view text) {
  std::string run;
  for (char ch : text) {
    uint8_t c = static_cast<uint8_t>(ch);
    // Codes are collected only while nothing has been drawn on the line; the first other byte
    // fixes the font for the rest of it.
    if (line_start_ && IsCode(c)) {
      pending_ += ch;
      continue;
    }
    if (line_start_) {
      font_ = FontOfLineStart(pending_, base_, font_);
      pending_.clear();
      line_start_ = false;
    }
    // Control bytes, codes past the line start among them, are left out of the drawn run.
    if (c >= 0x20) run += ch;
  }
  if (run.empty()) return 0;
  // The page is added here, the first time there is something to draw on it.
  if (!page_) {
    if (Status st = StartPage()) return st;
  }
  // Portrait example: height 3 * 108 / 4 = 81 pixels (9.72 points) and, with W = B, a character
  // width of 54 pixels; scaling stretches Courier's 5.83-point advance to 6.48 points, about 111
  // %.
  const int height = 3 * (base_ % 256) / 4;
  const int cw = (font_.width_value / 2) % 128;
  const float size = static_cast<float>(height) * scale_;
  // y_ counts from the top, so the baseline, four fifths of the height below it, is flipped into
  // PDF coordinates measured from the bottom.
  const float baseline = static_cast<float>(v_ - (y_ + height * 4 / 5)) * scale_;
  const float x = static_cast<float>(x_) * scale_;
  const float scaling = static_cast<float>(cw) * scale_ / (kCourierAdvance * size) * 100;
  HPDF_Page p = Page(page_);
  HPDF_Font font = static_cast<HPDF_Font>(fonts_[(font_.bold ? 1 : 0) + (font_.italic ? 2 : 0)]);
  HPDF_Page_BeginText(p);
  HPDF_Page_SetFontAndSize(p, font, size);
  HPDF_Page_SetHorizontalScalling(p, scaling);
  HPDF_Page_TextOut(p, x, baseline, run.c_str());
  HPDF_Page_EndText(p);
  const int advance = cw * static_cast<int>(run.size());
  if (font_.underline) {
    float under = baseline - size / 8;
    HPDF_Page_SetLineWidth(p, size / 16);
    HPDF_Page_MoveTo(p, x, under);
    HPDF_Page_LineTo(p, x + static_cast<float>(advance) * scale_, under);
    HPDF_Page_Stroke(p);
  }
  // The position advances by the character width times the run length, the same width the scaling
  // drew.
  x_ += advance;
  return error_ ? 172 : 0;
}

Status PageLayout::LineEnd() {
  if (line_start_ && !pending_.empty()) {
    // A line of codes alone still chooses the font the next lines keep.
    font_ = FontOfLineStart(pending_, base_, font_);
    pending_.clear();
  }
  line_start_ = true;
  x_ = v_ * 4 / 100;
  y_ += line_;
  if (y_ > v_ * 97 / 100) {
    // The next page is added when something is drawn on it, so a document never ends on
    // an empty page.
    page_ = nullptr;
    y_ = v_ * 5 / 100;
  }
  return 0;
}

Status PageLayout::Finish(std::string* pdf) {
  if (pages_ == 0) {
    // An empty document still gets one blank page, since libharu needs a page to write.
    if (Status st = StartPage()) return st;
  }
  if (error_) return 172;
  return PdfBytes(doc_, pdf);
}

}  // namespace orv
