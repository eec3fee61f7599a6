#pragma once

namespace pexor {

// Named temporary files that SIGINT or SIGTERM removes before the process
// ends. The table has a fixed number of slots of a fixed size, so the signal
// handler only reads it and calls unlink, which is async-signal-safe. Then
// the signal is raised again with its default action, so the process ends
// with that signal's status. The handlers are installed with the first
// name, and only for a signal whose action is still the default: a program
// that handles SIGINT itself keeps its handler.
//
// Holds `path` until forgetTemporaryName(slot); gives the slot, or -1 when
// the table is full or the name too long (the file is then not removed).
int rememberTemporaryName(const char* path);
void forgetTemporaryName(int slot);

// How many names are held, for tests.
int temporaryNamesHeld();

}  // namespace pexor
