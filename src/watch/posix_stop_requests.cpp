// Stop requests on POSIX: SIGTERM and SIGINT ask the watcher to stop, SIGHUP to look its files
// up afresh. The handlers only set a flag and wake the wait, both safe in a signal handler; a
// file call that a signal interrupts is repeated (SA_RESTART, and the file seam repeats EINTR).
#include <signal.h>

#include "watch/stop_requests.h"

namespace quorlist {

namespace {

StopRequests* requests_ = nullptr;
ChangeNotices* notices_ = nullptr;

extern "C" void onStopSignal(int signal) {
  if (signal == SIGHUP) {
    requests_->lookAgain = true;
  } else {
    requests_->stop = true;
  }
  notices_->wake();
}

}  // namespace

void listenForStopRequests(StopRequests& requests, ChangeNotices& notices) {
  requests_ = &requests;
  notices_ = &notices;
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigset_t answered;
  sigemptyset(&answered);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    sigaddset(&action.sa_mask, signal);
    sigaddset(&answered, signal);
  }
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    sigaction(signal, &action, nullptr);
  // The process may have been started with them held; the watcher answers them itself.
  sigprocmask(SIG_UNBLOCK, &answered, nullptr);
}

void stoppedAsRequested() {}

}  // namespace quorlist
