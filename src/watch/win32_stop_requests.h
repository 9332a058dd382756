// The console control handler of the Windows watcher, which listenForStopRequests installs;
// declared here for its test, which calls it as the system does, on a thread of its own.
#pragma once

#include <windows.h>

namespace quorlist {

// Ctrl-C and Ctrl-Break ask the watcher to stop, and the handler returns at once. The console
// window closing and the system shutting down ask the same, and the handler then never returns:
// the system ends the process as soon as the handler returns, so the watcher's own exit, after
// the run in progress, ends it instead (the system allows about five seconds). A user logging
// off leaves the watcher alone: one started with the system keeps watching for the next user.
BOOL WINAPI answerConsoleControl(DWORD event);

}  // namespace quorlist
