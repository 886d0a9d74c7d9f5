// The terminal's palette.
#include "platform/look.h"

namespace orv::platform {

namespace {
struct RoleLook {
  Colour fg, bg;        // normal cells
  Colour hi_fg, hi_bg;  // reversed cells: the selection, the entry under the cursor
  uint8_t mono;         // attributes the monochrome form adds
};

// By Role. Data areas (fields, lists) are dark on the light windows; whatever has the focus
// or is under the cursor stands out in yellow or blue.
constexpr RoleLook kPalette[kRoleCount] = {
    {kWhite, kBlue, kBlack, kWhite, 0},                            // desktop
    {kBlack, kWhite, kWhite, kBlue, 0},                            // window
    {kBlack, kCyan, kWhite, kBlue, 0},                             // modal dialog
    {kWhite, kBlue, kWhite, kBlue, kAttrReverse | kAttrBold},      // caption
    {kWhite, kBlack, kWhite, kBlack, kAttrReverse},                // inactive caption
    {kBlack, kCyan, kWhite, kBlack, 0},                            // menu bar
    {kBlack, kCyan, kWhite, kBlack, 0},                            // pop-up menu
    {kWhite, kBlack, kBlack, kWhite, 0},                           // field
    {kBlack, kYellow, kWhite, kBlue, kAttrBold},                   // focused field
    {kBlack, kGreen, kBlack, kYellow, 0},                          // button
    {kBlack, kYellow, kBlack, kYellow, kAttrReverse | kAttrBold},  // focused button
    {kWhite, kBlack, kWhite, kBlue, 0},                            // list
    {kBlack, kCyan, kBlack, kCyan, kAttrReverse},                  // status line
};
}  // namespace

bool UseColours(int terminal_colours, const char* no_color) {
  return terminal_colours >= 8 && no_color == nullptr;
}

Look LookOf(const Cell& c, bool colour) {
  const RoleLook& r = kPalette[int(c.role)];
  if (!colour) return Look{-1, -1, uint8_t(c.attr | r.mono)};
  bool hi = c.attr & kAttrReverse;
  Look look{hi ? r.hi_fg : r.fg, hi ? r.hi_bg : r.bg, uint8_t(c.attr & (kAttrBold | kAttrDim))};
  // A window's own colours win over its role's.
  if (c.fg >= 0) look.fg = c.fg;
  if (c.bg >= 0) look.bg = c.bg;
  return look;
}

}  // namespace orv::platform
