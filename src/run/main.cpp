// quorlist NODE: writes the node's last-callers bulletin. The exit status is 0 for every ending.
#include <csignal>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "output/screen.h"
#include "output/terminal.h"
#include "run/run_sequence.h"

namespace {

// A bulletin on a pipe whose reader went away, or past the process's file-size limit, must end
// the run through its error stop (61, 75), not kill the program with a signal. A terminal that
// hangs up (its window closed, the line dropped) must not end the run either: the bulletin is
// finished and the screen goes silent.
void keepRunningThroughSignals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGHUP, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
  keepRunningThroughSignals();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  quorlist::Console console = quorlist::openConsole();
  quorlist::Screen screen(console.screenColumns, *console.backend);
  quorlist::runQuorlist(arguments, quorlist::hostFileSystem(), screen);
  console.backend->finish();
  return 0;
}
