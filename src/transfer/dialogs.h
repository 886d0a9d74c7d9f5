// The questions a transfer asks a person, through the window layer: the table and index
// choices, value dialogs built from field lists, yes/no questions and the boxes that show
// an outcome. Titles and field lists are catalog messages ("0085") or texts.
#ifndef ORVALE_TRANSFER_DIALOGS_H
#define ORVALE_TRANSFER_DIALOGS_H

#include <cstdint>
#include <string>

#include "core/val.h"

namespace orv {

// The status whose error box shows its detail text as information ("0101" after a
// transfer).
inline constexpr Status kDetailInfo = 121;

// The catalog text of a message number, pushed (empty when no catalog is bound).
Val TransferMessage(Val number);
// The message with each "%s" replaced by the next of `a` and `b`, pushed.
Val TransferMessageFormat(Val number, Val a, Val b = Val());

// A data file chosen in the list "0085" ("Selección de Tabla"); 0 when none was chosen.
uint16_t ChooseDataFile();
// An index of `file` chosen from its keys (each shown by its fields); 0 when none.
int ChooseIndex(uint16_t file);
// One item of `items` (a comma list) chosen under the title `title`, 1-based; 0 for none.
int ChooseItem(Val title, Val items);

// Shows the field list `list` under the title and waits for it to be confirmed: 0, with the
// confirmed values as a list of quoted items in *values and the selection condition they
// make in *condition (either may be null); 122 when the person cancelled.
Status AskFields(Val title, Val list, std::string* values, std::string* condition);
// Value n of a confirmed dialog's value list, unquoted and trimmed, pushed.
Val DialogValue(const std::string& values, uint16_t n);
// Whether the check box whose value is value n of a confirmed dialog is ticked.
bool DialogTicked(const std::string& values, uint16_t n);
// A yes/no question with the text of a catalog message: true for yes.
bool AskYes(Val number);
// Shows the outcome of a status in the error box (below 128 an information box; 121 shows
// the detail text).
void ShowOutcome(Status st);

}  // namespace orv

#endif  // ORVALE_TRANSFER_DIALOGS_H
