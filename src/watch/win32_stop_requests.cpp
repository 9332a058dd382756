// Stop requests on Windows: the console's control events, answered by a handler that the
// system runs on a thread of its own while the watcher goes on. The handler only sets the stop
// flag and wakes the wait, both safe from any thread. Windows has no request to look the files
// up again.
#include <windows.h>

#include "watch/stop_requests.h"
#include "watch/win32_stop_requests.h"

namespace quorlist {

namespace {

StopRequests* requests_ = nullptr;
ChangeNotices* notices_ = nullptr;

void requestStop() {
  requests_->stop = true;
  notices_->wake();
}

}  // namespace

BOOL WINAPI answerConsoleControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      requestStop();
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      requestStop();
      ::Sleep(INFINITE);
      return TRUE;
    case CTRL_LOGOFF_EVENT:
      return TRUE;
    default:
      return FALSE;
  }
}

// The handler added last is asked first, so this one, added after the process start's own,
// answers the watcher's console. A process may have been started with Ctrl-C ignored (a new
// process group); the watcher answers it itself.
void listenForStopRequests(StopRequests& requests, ChangeNotices& notices) {
  requests_ = &requests;
  notices_ = &notices;
  ::SetConsoleCtrlHandler(nullptr, FALSE);
  ::SetConsoleCtrlHandler(answerConsoleControl, TRUE);
}

// The handler of a closing console holds the process until the watcher's own exit ends it.
void stoppedAsRequested() {}

}  // namespace quorlist
