// The system's log, where a sysop finds later what happened while nobody watched the screen: a
// run that stops with an error leaves its ending there in one line (runErrorLine), so that a
// week of failing runs at night is found with the system's own log reader: syslog on POSIX, the
// event log on Windows. One file per system sends it.
#pragma once

#include <string>

namespace quorlist {

// Sends `line` to the system log as an error of the program quorlist. Where the system keeps no
// log, or none is listening, nothing is written anywhere; sending never fails the run.
void sendToSystemLog(const std::string& line);

// True when what the program writes to standard error reaches no one and is kept nowhere, so
// that a program that keeps running (the watcher) should send its error lines to the system log
// too: on Windows, a program with no console window on the screen, as Task Scheduler starts one
// with nobody logged on. Never elsewhere, where a service's standard error goes to the system's
// journal.
bool standardErrorUnseen();

}  // namespace quorlist
