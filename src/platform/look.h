// How cells look on a terminal: the colours of each role and the monochrome form, which
// shows the same distinctions with attributes only (reverse, bold, underline, dim).
#ifndef ORVALE_PLATFORM_LOOK_H
#define ORVALE_PLATFORM_LOOK_H

#include <cstdint>

#include "platform/canvas.h"

namespace orv::platform {

// The eight basic terminal colours.
enum Colour : int8_t { kBlack, kRed, kGreen, kYellow, kBlue, kMagenta, kCyan, kWhite };

// What the terminal draws a cell with: a colour pair (both -1 in the monochrome form) and
// attribute bits (kAttrReverse ...).
struct Look {
  int8_t fg = -1, bg = -1;
  uint8_t attr = 0;
  bool operator==(const Look&) const = default;
};

// Whether to use colours: the terminal has at least eight and NO_COLOR is not set (any
// value, even empty, asks for none). `no_color` is the variable's value or null.
bool UseColours(int terminal_colours, const char* no_color);

// The look of a cell. In colour a reversed cell takes its role's highlight colours and
// underline is left to the colours; bold and dim stay.
Look LookOf(const Cell& c, bool colour);

}  // namespace orv::platform

#endif  // ORVALE_PLATFORM_LOOK_H
