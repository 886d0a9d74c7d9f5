// The state of the expression language and the hooks through which other layers serve it.
//
// Everything the language keeps between evaluations lives in the one ExprState below: the
// variable store, the built-in function table and the mirror of _PRECIS. It exists from
// ExprInit (after RuntimeInit) to ExprShutdown; tests create a fresh one for each case.
// Also here: the parsed format descriptor, the sorted lists and the hooks (ExprHooks), which
// the layers above bind and which outlive ExprInit and ExprShutdown.
#ifndef ORVALE_EXPR_STATE_H
#define ORVALE_EXPR_STATE_H

#include <cstdint>

#include <memory>
#include <string>

#include "core/val.h"
#include "expr/datalink.h"
#include "expr/descriptor.h"
#include "expr/form.h"
#include "expr/funcs.h"
#include "expr/sortlist.h"
#include "expr/varstore.h"

namespace orv {

// How Evaluate treats the texts it is given: through the form cache, a text getting a form
// the second time it comes (kForms) or already the first time (kFormsAlways); or always from
// the text, never through prepared forms (kText: the reference the forms are checked
// against).
enum class EvalPath : uint8_t { kForms, kFormsAlways, kText };

// The modes of the name hooks.
enum : int { kHookRead = 1, kHookWrite = 5 };

// Called with a name beginning with '_' in mode 1 (read: returns the value) or 5 (write:
// the value is on top of the scratch stack; returns a value for success or an error value).
// An error value carrying 163 means the name is not one the hook serves.
using NameHookFn = Val (*)(Val name, int mode);
// The same for a name beginning with '_' followed by a subscript list, with the first
// subscript.
using IndexedNameHookFn = Val (*)(Val name, int16_t first, int mode);
// Runs procedure entry `entry` of procedure file `file` (empty: the loaded procedures)
// without local variables, and sets *result to the value of the expression statement run
// last when the run ends at END (else leaves it empty).
using ProcRunnerFn = Status (*)(Val entry, Val file, std::string* result);

// Field references NAME{FILE} reach the data dictionary through these routines.
struct FieldHooks {
  // The field's type letter (below 128), or a status of 128 or more when the reference does
  // not resolve.
  uint16_t (*resolve)(Val ref) = nullptr;
  // The field's stored text in the current record, or an error value.
  Val (*read)(Val ref) = nullptr;
  // Stores a text into the field.
  Status (*write)(Val ref, Val text) = nullptr;
};

// The routines of the layers above that the expression language calls. Each layer binds its
// members once both it and the language exist; ExprInit and ExprShutdown keep them, and
// ExprUnbind puts the defaults back.
struct ExprHooks {
  // Names beginning with '_' (screen layer). Null: no such name is served.
  NameHookFn name = nullptr;
  // '_' names with a subscript (documents). Null: they are arrays.
  IndexedNameHookFn indexed_name = nullptr;
  // The procedure runner (EXEC$). Null: EXEC$ gives 148.
  ProcRunnerFn run_procedure = nullptr;
  // The data dictionary. Null members: a reference resolves as a field of no known type.
  FieldHooks fields;
  // The data layer's routines: the defaults answer "not open".
  DataLink data = DataLinkDefaults();
};

struct ExprState {
  bool ready = false;
  VarStore vars;
  ExprHooks hooks;
  BuiltinTable builtins;
  // Mirror of _PRECIS (system integer 32) and of 10 to its power, kept by its store.
  int precis = 2;
  int64_t scale = 100;
  // A fixed "today" (YYYYMMDD) for the date functions; empty: the system clock.
  char today[9] = {};
  // Nesting of evaluations and operator climbs, bounded so that no input exhausts the
  // machine stack.
  uint16_t depth = 0;
  // The format descriptor parsed from settings item 0, and the text it was parsed from.
  bool descriptor_parsed = false;
  std::string descriptor_source;
  FormatDescriptor descriptor;
  // The lists of SORT$.
  SortTable sorts;
  // Passes after which FN#ACUM takes its loop for one that never ends (129).
  uint32_t loop_limit = 10000000;
  // Events of the variable store that bindings depend on (varstore.h VarBinding); they go on
  // counting across ExprShutdown and ExprInit.
  uint32_t var_removals = 0;
  uint32_t var_creations = 0;
  // How Evaluate treats texts (kept across ExprShutdown and ExprInit).
  EvalPath eval_path = EvalPath::kForms;
  // The forms of texts that Evaluate met more than once.
  std::unique_ptr<ExprFormCache> forms;
};

extern ExprState g_expr;

// The deepest nesting of groups, subscripts, arguments and operand chains.
inline constexpr uint16_t kMaxExprDepth = 200;

// Counts one level of nesting of evaluations for as long as it lives; ok() is false beyond
// kMaxExprDepth.
class ExprNesting {
 public:
  ExprNesting() : ok_(++g_expr.depth <= kMaxExprDepth) {}
  ~ExprNesting() { --g_expr.depth; }
  ExprNesting(const ExprNesting&) = delete;
  ExprNesting& operator=(const ExprNesting&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

// Creates the variable store and the system variables and installs the built-in routines.
// 124 when already initialised,
// 176 when the store cannot be created, else the status of the first failing definition.
Status ExprInit();
// Releases every variable and array and resets the state (the hooks stay bound).
void ExprShutdown();
// Puts the default hooks back.
void ExprUnbind();
// The class flags a field reference adds: 8, 9 for a text type (ABCDF), or the status of
// the resolution; 147 when the text is not NAME{FILE}. Without a dictionary the reference
// resolves as a field of no known type (8).
uint16_t FieldClass(Val ref);
// Fixes "today" (8 digits YYYYMMDD; false when the text is not that), or with an empty text
// returns to the system clock.
bool ExprSetToday(Val date);
// Today's date as YYYYMMDD, pushed on the scratch stack.
Val ExprToday();

}  // namespace orv

#endif  // ORVALE_EXPR_STATE_H
