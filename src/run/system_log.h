// The system's log, where a sysop finds later what happened while nobody watched the screen: a
// run that stops with an error leaves its ending there in one line (runErrorLine), so that a
// week of failing runs at night is found with the system's own log reader. One file per system
// sends it.
#pragma once

#include <string>

namespace quorlist {

// Sends `line` to the system log as an error of the program quorlist. Where the system keeps no
// log, or none is listening, nothing is written anywhere; sending never fails the run.
void sendToSystemLog(const std::string& line);

}  // namespace quorlist
