// The application's fonts: the font file QXFONT.PPN, whose first line ("height;width;style;
// face") is the font of the run, and the FontSet task that chooses another for the next run.
#ifndef ORVALE_SHELL_FONTS_H
#define ORVALE_SHELL_FONTS_H

#include "core/val.h"

namespace orv {

inline constexpr Val kFontFile = "QXFONT.PPN"_v;

// Adds the start-up font record ("Lucida Console", 24 by 12, normal).
void FontStart();
// Adds the font of the font file's first line (searched in the definition folders, then the
// current folder). Nothing happens without a file or with a line that is no font.
void FontLoadDefault();
// Offers the font file's lines under "Font"; the chosen one is written first, the others
// after it, for the next run. 0, 122 when cancelled, 164 without a font file.
Status FontSetTask(uint32_t code, Val params);

}  // namespace orv

#endif  // ORVALE_SHELL_FONTS_H
