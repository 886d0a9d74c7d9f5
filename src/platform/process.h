// Other programs: started without waiting, or run with their output read through a pipe.
//
// A command text is split into an argument vector (blanks separate, double or single quotes
// group and are removed) and the program is found through PATH; no shell ever sees the text.
// Commands arrive in the engine's CP1252 and reach the host as UTF-8. What a child writes is
// handed on as the bytes it wrote.
#ifndef ORVALE_PLATFORM_PROCESS_H
#define ORVALE_PLATFORM_PROCESS_H

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/val.h"

namespace orv {

// Splits a command text into its arguments. False when a quote is left open or the text
// holds no argument.
bool CommandSplit(std::string_view command, std::vector<std::string>* argv);

// The programs started without waiting; each is reaped once it has ended, so that none is
// left as a zombie while the engine runs.
struct ProgramTable {
  std::vector<pid_t> started;
};

// Starts the command and returns at once: 0, or 0xFFFF when no process was created (an empty
// command, an open quote, a program that does not exist). The child runs in a session of its
// own with its standard input, output and error on /dev/null, so that it never draws over
// the engine's terminal nor takes its keys.
Status ProgramStart(ProgramTable& table, std::string_view command);
// Reaps the started programs that have ended.
void ProgramReap(ProgramTable& table);

// Receives a child's output in order, in pieces of at most 1024 bytes. A status other than 0
// stops the run.
using ProgramSink = std::function<Status(std::string_view bytes)>;

// Runs the command with standard input at end of file and standard output and error into one
// pipe, gives every byte to the sink, and waits for the child. 0 when the child ran to its
// end (its exit code in *exit_code: 0 to 255, or 128 + the signal that ended it); 164 when
// the program does not exist; 167 when it cannot be started otherwise; 141 when no pipe can
// be made; a sink's status stops the run, ends the child and is returned.
Status ProgramRunPiped(std::string_view command, const ProgramSink& sink, int* exit_code);
// The same with all the output appended to *out.
Status ProgramRunCollect(std::string_view command, std::string* out, int* exit_code);

}  // namespace orv

#endif  // ORVALE_PLATFORM_PROCESS_H
