// The POSIX process: the shell has already split the command line into words.
#include <signal.h>

#include <algorithm>
#include <csignal>

#include "run/process_start.h"

namespace quorlist {

// A bulletin on a pipe whose reader went away, or past the process's file-size limit, must end
// the run through its error stop (61, 75), not kill the program with a signal. A terminal that
// hangs up (its window closed, the line dropped) must not end the run either: the bulletin is
// finished and the screen goes silent.
void prepareProcess() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGHUP, SIG_IGN);
}

namespace {

sigset_t stopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGQUIT);
  return signals;
}

}  // namespace

// Blocked, not caught: a signal that comes meanwhile waits as pending, and its own default
// action (or the ignoring the program was started with) applies when it is let through.
void holdStopRequests() {
  sigset_t signals = stopSignals();
  ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

// A pending signal is delivered before the unblocking returns.
void releaseStopRequests() {
  sigset_t signals = stopSignals();
  ::pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  return operandArguments(argc, argv, 1);
}

std::vector<std::string> operandArguments(int argc, char** argv, int first) {
  return std::vector<std::string>(argv + std::min(first, argc), argv + argc);
}

bool optionsMayFollowOperands() {
  return true;
}

}  // namespace quorlist
