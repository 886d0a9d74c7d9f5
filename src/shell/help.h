// Help: the application's help index page, the pages of a help file shown in boxes, online
// help, the about box, and the viewer programs that show files.
//
// A help file is a numbered-line file: the lines of page n carry n in their first two
// columns (pages up to 100) or first four (above 100); a page's first line is its caption.
#ifndef ORVALE_SHELL_HELP_H
#define ORVALE_SHELL_HELP_H

#include <cstdint>

#include "core/val.h"

namespace orv {

// Viewer kinds.
enum : uint16_t { kViewText = 1, kViewWeb, kViewPdf, kViewDocument, kViewOffice };

// The environment variable with the address of the online help.
inline constexpr const char* kHelpUrlEnv = "ORVALE_HELP_URL";

// The program of a viewer kind: the user's registry entry for the kind's program name
// ("Iexplore.exe", "AcroRd32.exe", "WORDPAD.EXE", "soffice.exe"), else xdg-open when a
// graphical session runs. Empty for the text viewer (kind 1, the engine's own window) and
// when there is none. Pushed.
Val ViewerProgramPath(uint16_t kind);
// Shows `argument` (a file name, quoted or not, or an address) with the viewer of `kind`:
// the kind's program; else the engine's text viewer for text files; else a box naming the
// file. 0, 164 for a missing text file, 163 for an unknown kind.
Status OpenWith(uint16_t kind, Val argument);

// The path of a help file (empty name: the application's "<prefix>HELP.HLP"), searched in
// the definition folders and then the help folder, each under its own name and then its
// localised name. Empty when not found. Pushed.
Val HelpFileFind(Val name);
// Shows page n of a help file, given as "file,n" (an empty file: the default help file), in
// a box captioned with the page's first line. 164 when the file or page is missing.
Status HelpPage(Val reference);
// Opens the application's help index page, "<prefix>index.html" or "index.html", or says
// in a box that there is none.
void HelpIndex(Val prefix);
// The about box when `flag` is not 0; otherwise online help when the application's identity
// names a help topic and ORVALE_HELP_URL is set, else the help index.
void HelpShow(Val name, uint16_t flag);
// Shows `text` in a plain box captioned `caption`.
void HelpBox(Val caption, Val text);

// The Help task: "Help" shows help, "Help About" (any parameter) the about box.
Status HelpTask(uint32_t code, Val params);

}  // namespace orv

#endif  // ORVALE_SHELL_HELP_H
