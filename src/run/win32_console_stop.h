// The console's requests to stop, as the Windows process holds them during a run: the handler
// that the console calls on its own thread, apart so that a test can hand it an event.
#pragma once

#include <windows.h>

namespace quorlist {

// TRUE for an event that is held (Ctrl-C, Ctrl-Break, the console window closed, the user
// logging off or the machine shutting down) while the run's files are open; FALSE once they are
// closed, so that the system's own handling ends the program at once. For the events after
// which the system ends the program as soon as the handler returns, it returns only when the
// files are closed (or when the system's own patience with it has run out).
BOOL WINAPI holdConsoleStop(DWORD event);

}  // namespace quorlist
