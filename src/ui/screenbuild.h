// Building a screen definition from its field records and parameter text, and opening an
// instance over it: what loading from files and from an inline list have in common.
#ifndef ORVALE_UI_SCREENBUILD_H
#define ORVALE_UI_SCREENBUILD_H

#include <cstdint>

#include "core/val.h"
#include "ui/screen.h"

namespace orv {

// Reads a field's type letter and length: the input length is `length`, the storage length
// too except that a date keeps 8 bytes at most; the display width is the input length. A
// 'V' field takes letter and length from its _V<length>$ variable (181 in the field's status
// when it is missing, unless bit 1024 of _COMPAT keeps it a 'V' field).
void ScreenFieldType(ScreenField* f, char type, uint16_t length);
// Completes a definition whose `fields` (position, type, lengths, file link from the layout)
// and `params` are set: FD$ completed with screen-field variables, the screen parameters,
// every field's items, file link, edit mode, flags, width and value offset. `file` 0 lets
// FILEDEF$ choose the screen's file.
void ScreenDefBuild(ScreenDef* def, uint8_t file);
// The loaded definition with this identity, null when none.
ScreenDef* ScreenDefFind(Val identity);
// Pushes a definition on the definition stack and returns it.
ScreenDef* ScreenDefPush(std::unique_ptr<ScreenDef> def);
// Opens an instance over the definition and makes it current; the definition's labels are
// created in the top window.
Status ScreenInstanceOpen(ScreenDef* def);
// Creates the definition's labels (and its caption) in the top window.
void ScreenCreateLabels(const ScreenDef& def);

}  // namespace orv

#endif  // ORVALE_UI_SCREENBUILD_H
