// The maintenance tasks: MantMain and MantAuto through the application layer's task
// callback, MantAux through the engine dispatcher.
#ifndef ORVALE_SHELL_MANTTASKS_H
#define ORVALE_SHELL_MANTTASKS_H

namespace orv {

// Registers the three tasks' handlers.
void BindMaintenance();

}  // namespace orv

#endif  // ORVALE_SHELL_MANTTASKS_H
