// What the system asks of the watcher from outside while it runs: to stop (SIGTERM and SIGINT;
// on Windows Ctrl-C, Ctrl-Break and the console window closing), or to look every watched file
// up afresh (SIGHUP; Windows has none). A request only sets its flag and wakes the wait: the run
// in progress always finishes its bulletin first, and the watcher acts on the flags between
// runs. One file per system gives listenForStopRequests.
#pragma once

#include <atomic>

#include "files/change_notices.h"

namespace quorlist {

struct StopRequests {
  std::atomic<bool> stop{false};       // end once the run in progress is done
  std::atomic<bool> lookAgain{false};  // look up every watched file afresh
  static_assert(std::atomic<bool>::is_always_lock_free);
};

// Routes the system's requests to `requests`, each followed by notices.wake(). Called once; the
// two objects outlive every request (they live until the process ends).
void listenForStopRequests(StopRequests& requests, ChangeNotices& notices);

// Called once the watcher has finished after a stop request, just before it exits, so that a
// system that ends the process when its request handler returns (a Windows console closing)
// first lets the last run end. Elsewhere it does nothing.
void stoppedAsRequested();

}  // namespace quorlist
