// Statement texts at run time: bracket expansion, and the arguments of commands and calls.
#ifndef ORVALE_PROC_ARGS_H
#define ORVALE_PROC_ARGS_H

#include <cstdint>
#include <vector>

#include "core/list.h"
#include "core/val.h"
#include "expr/form.h"
#include "proc/chain.h"

namespace orv {

// Expands the brackets of a statement text: every "[expression]" is replaced by the
// expression's value as text (a number with _PRECIS decimals, zero as "0"), trimmed, and the
// scan goes on after the value. Brackets inside quotes are expanded too: this is macro
// substitution of the statement's text, by design. Pushed; an error value with the status
// of a failing evaluation (128 or more), 146 when the text outgrows 65535 bytes.
Val StatementExpand(Val text);

// Splits an argument list at the separators of `seps` that stand outside quotes and
// parentheses. Up to `max` spans are stored; the number of arguments is returned (0 for an
// empty or blank text), which may exceed `max`.
uint16_t ArgsSplit(Val list, Val seps, Span* spans, uint16_t max);

// A CALL statement's text "entry,file,local arguments" split: the trimmed entry and file, the
// expression that tells whether the run's variables are local (absent: they are), and the
// arguments (separated by ";" or ","). Positions are in the text; `count` may exceed 16.
// The names of a LOCALVARS statement's list, trimmed, first to last: positions in the text
// (an empty name may lie anywhere).
void LocalNamesSplit(Val text, std::vector<Span>* names);

struct CallSpec {
  Span entry;
  Span file;
  bool has_local = false;
  Span local;
  uint16_t count = 0;
  Span args[kMaxCommandArgs];
};
void CallSplit(Val text, CallSpec* spec);

// Evaluates a command's argument list (separated by ","): 147 for more than 16 arguments,
// the status (122 or more) of an argument whose evaluation fails. The text forms are pushed
// on the scratch stack of the caller.
Status CommandArgsLoad(Val list, CommandArgs* args);
// The same for an argument list split when the procedure was compiled: the prepared forms of
// its `count` arguments (at most 16).
Status CommandArgsEvaluate(ExprForm* forms, uint16_t count, CommandArgs* args);

}  // namespace orv

#endif  // ORVALE_PROC_ARGS_H
