// A barcode scanner on a serial port types into the screen being edited. Opening a screen
// whose SCANDEF$ names a serial device (while the variable CHKSCAN is true) opens the port;
// the window system watches it, and each code that arrives becomes action port * 256 + 23 of
// the current screen, whose task reads it with ScannerInput and uses it with ScannerUse.
#ifndef ORVALE_UI_SCANNER_H
#define ORVALE_UI_SCANNER_H

#include <string>

#include "core/status.h"
#include "platform/types.h"

namespace orv {

struct ScreenInst;

// The longest code a scanner may send; longer ones are not codes.
inline constexpr size_t kScanCodeMax = 20;

// Opens the port of the current screen's SCANDEF$ for `window`, which then receives the port's
// input messages, closing the scanner port opened before; _SERIAL becomes the port + 256.
// 0 as well when the screen has no SCANDEF$ or CHKSCAN is not true; 172 with the device
// string as detail when the port cannot be opened. *opened (when given) says whether a port
// was opened for the screen.
Status ScannerStart(platform::Hwnd window, bool* opened = nullptr);
// The same for the screen `inst`, current or not: a window beneath another one takes back the
// port the other took from it.
Status ScannerStartFor(const ScreenInst& inst, platform::Hwnd window, bool* opened);
// The open scanner port (its entry in the port table), -1 for none.
int ScannerPort();
// Closes the scanner port, when one is open, and sets _SERIAL to 0.
void ScannerStop();
// The code that arrived on `port` (-1: the text typed after Ctrl+], on the scan group): 0
// with *code when it has 1 to kScanCodeMax characters, which then is also in _SCAN$; kNone
// when nothing usable came (a hung-up port is closed).
Status ScannerInput(int port, std::string* code);
// Uses the code in _SCAN$ on the current field: nothing without a SCANSET$ item for it; with
// its SCANWIN$ item true the field is emptied and its lookup requested; else the SCANSET$
// value is stored as typed and the screen moves to the next field.
Status ScannerUse();

}  // namespace orv

#endif  // ORVALE_UI_SCANNER_H
