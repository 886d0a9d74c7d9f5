/*
 * Builds a PDF with libharu from lines of text. Text collects bytes into line_, LineEnd splits the
 * finished line into drawn pieces, and Save shows any pending line and writes the bytes out. Pages
 * are added lazily: PageBreak only clears page_ and y_, and the next Draw starts a page, drawing
 * the header image first. y_ and size_ carry the cursor and font size from line to line, and
 * libharu errors reach error_ through PdfError.
 */
#include "report/pdfdoc.h"

#include <hpdf.h>

#include <cassert>
#include <string>

#include "core/fs.h"
#include "core/hostpath.h"
#include "core/status.h"
#include "core/tempfiles.h"
#include "report/prnconfig.h"

namespace orv {

namespace {

constexpr float kLeft = 80, kTop = 80, kRight = 20, kBottom = 40, kLineStep = 10;
constexpr float kCourierAdvance = 0.6f;  // Courier's advance per point of size

// Font size in points for a size code, 0 for any other byte; callers take 0 as leaving the size as
// it is.
float SizeOfCode(uint8_t c) {
  switch (c) {
    case 0x0F:
      return 6;
    case 0x0E:
      return 14;
    case 0x12:
    case 0x14:
      return 10;
    default:
      return 0;
  }
}

HPDF_Doc Doc(void* p) {
  return static_cast<HPDF_Doc>(p);
}
HPDF_Page Page(void* p) {
  return static_cast<HPDF_Page>(p);
}

}  // namespace

Status PdfBytes(void* doc, std::string* out) {
  HPDF_Doc d = Doc(doc);
  // Saving fills libharu's in-memory stream, which is rewound so the read starts at its first
  // byte.
  if (HPDF_SaveToStream(d) != HPDF_OK) return 172;
  HPDF_ResetStream(d);
  out->assign(HPDF_GetStreamSize(d), '\0');
  HPDF_UINT32 got = static_cast<HPDF_UINT32>(out->size());
  if (!out->empty()) {
    HPDF_STATUS rs = HPDF_ReadFromStream(d, reinterpret_cast<HPDF_BYTE*>(out->data()), &got);
    // A read that reaches the stream end may report HPDF_STREAM_EOF, which counts as success; a
    // short read still fails below.
    if (rs != HPDF_OK && rs != HPDF_STREAM_EOF) return 172;
  }
  return got == out->size() ? Status(0) : Status(172);
}

void PdfError(unsigned long error, unsigned long, void* user) {
  PdfDoc* d = static_cast<PdfDoc*>(user);
  if (!d->error_) d->error_ = error;
}

PdfDoc::~PdfDoc() {
  if (doc_) HPDF_Free(Doc(doc_));
}

Status PdfDoc::Create(Fs* fs, const std::string& image, std::unique_ptr<PdfDoc>* out) {
  std::unique_ptr<PdfDoc> d(new PdfDoc());
  // The new PdfDoc is passed as user data so PdfError can record into it; the unique_ptr frees the
  // libharu document on every early return.
  d->doc_ = HPDF_New(&PdfError, d.get());
  if (!d->doc_) return 145;
  if (HPDF_SetCompressionMode(Doc(d->doc_), HPDF_COMP_ALL) != HPDF_OK) return 145;
  d->font_ = HPDF_GetFont(Doc(d->doc_), "Courier", "CP1252");
  if (!d->font_) return 145;
  if (!image.empty()) {
    std::string bytes;
    Status st = FsReadWhole(fs, image, 64u << 20, &bytes);
    if (st == kBadData) return kDataError;  // no header image is that large
    if (st) return st;
    d->image_ =
        HPDF_LoadPngImageFromMem(Doc(d->doc_), reinterpret_cast<const HPDF_BYTE*>(bytes.data()),
                                 static_cast<HPDF_UINT>(bytes.size()));
    if (!d->image_) return 163;
  }
  *out = std::move(d);
  return 0;
}

Status PdfDoc::StartPage() {
  HPDF_Page p = HPDF_AddPage(Doc(doc_));
  if (!p) return 172;
  page_ = p;
  ++pages_;
  float height = HPDF_Page_GetHeight(p);
  if (image_) {
    HPDF_Image img = static_cast<HPDF_Image>(image_);
    float w = HPDF_Image_GetWidth(img), h = HPDF_Image_GetHeight(img);
    // PDF y grows upward, so the image's bottom edge goes at height - h: on an 842-point page a
    // 100-point image spans 742 to 842.
    if (HPDF_Page_DrawImage(p, img, 0, height - h, w, h) != HPDF_OK) return 172;
  }
  // y_ may already be below the top: blank lines that came after the break.
  if (y_ <= 0) y_ = height - kTop;
  return 0;
}

void PdfDoc::PageBreak() {
  page_ = nullptr;
  y_ = 0;
}

Status PdfDoc::Draw(std::string_view text) {
  if (page_ && y_ < kBottom) PageBreak();
  if (!page_) {
    if (Status st = StartPage()) return st;
  }
  std::string z(text);
  HPDF_Page p = Page(page_);
  if (HPDF_Page_BeginText(p) != HPDF_OK ||
      HPDF_Page_SetFontAndSize(p, static_cast<HPDF_Font>(font_), size_) != HPDF_OK ||
      HPDF_Page_TextOut(p, kLeft, y_, z.c_str()) != HPDF_OK || HPDF_Page_EndText(p) != HPDF_OK)
    return 172;
  return 0;
}

Status PdfDoc::LineEnd() {
  std::string line;
  line.swap(line_);
  float after = 0;
  if (!line.empty()) {
    // A leading size code applies to this line; a trailing one is held in after until the line is
    // drawn. For 0x0F abc 0x12, abc is drawn at 6 points and the next line starts at 10.
    if (float s = SizeOfCode(static_cast<uint8_t>(line.front()))) size_ = s;
    after = SizeOfCode(static_cast<uint8_t>(line.back()));
  }
  // Printer codes and other control characters have no glyph.
  std::string shown;
  bool only_rule = true, has_rule = false;
  for (char ch : line) {
    uint8_t c = static_cast<uint8_t>(ch);
    if (c < 0x20) continue;
    shown += ch;
    if (c == '=')
      has_rule = true;
    else if (c != ' ')
      only_rule = false;
  }
  if (image_ && has_rule && only_rule) shown.clear();
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();

  float height = page_ ? HPDF_Page_GetHeight(Page(page_)) : 842;
  float width = page_ ? HPDF_Page_GetWidth(Page(page_)) : 595;
  // Characters that fit between the margins: on a 595-point-wide page at 10 points, 495 / 6 gives
  // 82; at 6 points, 137.
  size_t per_line = static_cast<size_t>((width - kLeft - kRight) / (kCourierAdvance * size_));
  assert(per_line > 0);
  // Before a page exists the cursor starts 80 points below a default height of 842, so blank lines
  // after a break still count down, and StartPage keeps that position.
  if (!page_ && y_ <= 0) y_ = height - kTop;
  std::string_view rest = shown;
  // A do-while loop, so an empty line still moves down one step.
  do {
    std::string_view piece = rest.substr(0, per_line);
    rest.remove_prefix(piece.size());
    if (!piece.empty()) {
      if (Status st = Draw(piece)) return st;
    }
    y_ -= kLineStep;
  } while (!rest.empty());
  if (after) size_ = after;
  return error_ ? 172 : 0;
}

Status PdfDoc::Save(Fs* fs, const std::string& path) {
  if (!line_.empty()) {
    if (Status st = LineEnd()) return st;
  }
  if (pages_ == 0 && StartPage()) return 172;  // a PDF holds at least one page
  std::string bytes;
  if (Status st = PdfBytes(doc_, &bytes)) return st;
  return ReplaceHostFile(fs, path, bytes);
}

}  // namespace orv
