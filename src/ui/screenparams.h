// A screen's parameter text: NAME="value" entries separated by ':', list values with one item
// per field, and the lookup options of a field.
#ifndef ORVALE_UI_SCREENPARAMS_H
#define ORVALE_UI_SCREENPARAMS_H

#include <cstdint>
#include <string>
#include <vector>

#include "core/val.h"
#include "ui/screen.h"

namespace orv {

// Where the value of parameter `name` lies in `params`, without its quotes. While _AUX is not
// 0 the name is first tried behind the prefix chosen by _AUX (item _AUX of the parameter
// objects) and a '.', then plain. Length 0 and `*found` false when absent.
ParamSpan ScreenParamFind(Val params, Val name, bool* found);
// The value of parameter `name` as a view into `params`; a parameter missing from the text
// whose name has no '$' is read from the variable of that name without '%' (pushed then).
Val ScreenParamValue(Val params, Val name);
// The same read as an integer, `fallback` when it is absent everywhere or empty.
int16_t ScreenParamInt(Val params, Val name, int16_t fallback);
// Item n (1-based) of the comma list `list` that lies at `span` in `params`.
ParamSpan ScreenListItem(Val params, ParamSpan list, uint16_t n);

// A field's WINDOWS$ item read into its options (task texts) and its condition (empty: none,
// which counts as true).
struct LookupOptions {
  std::vector<std::string> options;
  std::string condition;
};
LookupOptions ScreenLookupOptions(Val item);

}  // namespace orv

#endif  // ORVALE_UI_SCREENPARAMS_H
