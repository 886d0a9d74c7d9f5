// The device selection window: the user picks a device from the device list and its options
// (serial speed and settings, lines, width, step, show) and gets a device string.
//
// The fields a device enables: CON and LPT1 to LPT6 lines, width and step; PDF and TXT those
// and show; COM1: and COM2: speed, settings, lines, width and step; DEV and WINPRN none. OK
// with no device chosen says so (message "0084") and the window stays. DEV asks for a device
// name in a one-line question until a name other than DEV is given (an empty one ends the
// selection). "Lpt Config" edits the chosen LPT printer's configuration. PDF and TXT shown when
// done go to a new file of the temporary folder; otherwise the user names the file in the save
// dialog.
#ifndef ORVALE_REPORT_DEVSELECT_H
#define ORVALE_REPORT_DEVSELECT_H

#include <string>
#include <string_view>

#include "core/val.h"
#include "platform/system.h"
#include "report/device.h"

namespace orv {

inline constexpr std::string_view kSelectDevices =
    "CON,LPT1,LPT2,LPT3,LPT4,LPT5,LPT6,PDF,TXT,COM1:,COM2:,DEV,WINPRN";
inline constexpr std::string_view kSelectSpeeds = "9600,4800,2400,1200";
inline constexpr std::string_view kSelectSettings =
    "'N,8,1','N,7,1','O,8,1','O,7,1','N,8,2','N,7,2','O,8,2','O,7,2'";

// Control ids of the window (for scripts).
enum : uint32_t {
  kSelectDeviceList = 1401,
  kSelectSpeed,
  kSelectSerial,
  kSelectLines,
  kSelectWidth,
  kSelectStep,
  kSelectShow,
  kSelectConfig,
};

// The language's texts of the window.
struct DeviceSelectTexts {
  std::string title = "Selecci\xf3n de Dispositivo";                   // "0082"
  std::string labels = "Vel.:,Paridad:,Lineas:,Ancho:,Paso:,Mostrar";  // "0083"
  std::string nothing = "No se ha seleccionado nada";                  // "0084"
  std::string yes = "Ss";                 // the first field of "0011": the letters that answer yes
  std::string pdf_files = "PDF (*.pdf)";  // "0067" with the pattern
  std::string text_files = "Text (*.txt)";  // "0068" with the pattern
};

struct DeviceFields {
  bool speed = false, serial = false, lines = false, width = false, step = false, show = false;
};
// The fields a device of the list enables.
DeviceFields DeviceSelectFields(std::string_view device);

// What the user chose, as the fields hold it.
struct DeviceSelection {
  std::string device;         // a name of the list, or the file chosen for PDF and TXT
  std::string speed, serial;  // serial speed and settings ("N,8,1": parity first)
  std::string lines, width, step, show;
};
// The device string of a selection for the device `listed` (a name of the list): the name,
// for serial ports ":speed,data bits,parity,stop bits", then " /LP:", " /WD:", " /ST:" and
// " /VW:" with each enabled field that is not empty.
std::string DeviceSelectString(std::string_view listed, const DeviceSelection& s);

// Shows the window with the lines, width and step of `default_string`; its "Lpt Config"
// button (enabled for LPT1 to LPT6) edits the printer's record of env.printer_config, and
// shown files go to env.temp_dir. 0 with *device set, 122 when cancelled (or DEV answered
// with nothing), or a failure status.
Status DeviceSelect(platform::WindowSystem& ws, const DeviceSelectTexts& texts,
                    const DeviceEnv& env, std::string_view default_string, std::string* device);

}  // namespace orv

#endif  // ORVALE_REPORT_DEVSELECT_H
