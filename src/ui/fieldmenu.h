// The menu of a screen field (F1 in the maintenance windows): help, and the field's lookup
// options by their titles, opened at the field.
//
// An option is a task text; its ninth comma field is its title ("0073", "Ventana Desconocida
// %s", with the option's number when it has none). Two options are built in: "Calculator"
// and "Add_Applet" ask two numbers in an Accept and add them up. The help item shows the help
// page of HELP$ for the field; an Accept option (the applets too) fills the field with its
// last value; any other option runs as a task command, MantMain when it names no task.
#ifndef ORVALE_UI_FIELDMENU_H
#define ORVALE_UI_FIELDMENU_H

#include <cstdint>
#include <string>

#include "core/val.h"

namespace orv {

// The Accept command text of a built-in applet's name, empty for any other text.
std::string FieldApplet(Val name);
// The help reference of field n for HELP$ `help`: "help,n" when it holds no comma, else the
// field's number as two digits appended.
std::string FieldHelpReference(Val help, uint16_t n);

// Shows the menu of field n of the current screen and runs the chosen item: its status, 0
// when nothing was chosen or the menu has no items.
Status FieldHelpMenu(uint16_t n);

}  // namespace orv

#endif  // ORVALE_UI_FIELDMENU_H
