// The POSIX system log: syslog(3), as the user facility's error, under the name quorlist with
// the process number, so that `journalctl -t quorlist` (or the syslog daemon's files) lists it.
// Without LOG_CONS or LOG_PERROR: where no log daemon listens, the C library drops the line.
#include <syslog.h>

#include "run/system_log.h"

namespace quorlist {

void sendToSystemLog(const std::string& line) {
  ::openlog("quorlist", LOG_PID, LOG_USER);
  ::syslog(LOG_ERR, "%s", line.c_str());
  ::closelog();
}

bool standardErrorUnseen() {
  return false;
}

}  // namespace quorlist
