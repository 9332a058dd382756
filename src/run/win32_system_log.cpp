// Windows: the program keeps no system log there. A board on Windows that wants a record of
// every run's ending runs the nodes under quorlist-watch, whose journal says how each one ended.
#include "run/system_log.h"

namespace quorlist {

void sendToSystemLog(const std::string&) {}

}  // namespace quorlist
