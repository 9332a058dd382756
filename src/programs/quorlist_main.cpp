// quorlist NODE: writes the node's last-callers bulletin. The exit status is 0 for every ending of
// a run; a run that stops with an error also leaves its ending in the system log, with what the
// check says it means for the node and what to change. `quorlist
// --help` and `quorlist --version` print the usage or the version instead.
#include <cstdio>
#include <string>
#include <vector>

#include "core/version.h"
#include "diagnosis/ending_advice.h"
#include "files/file_system.h"
#include "output/screen.h"
#include "output/terminal.h"
#include "run/error_line.h"
#include "run/process_start.h"
#include "run/run_sequence.h"
#include "run/system_log.h"

namespace {

const char* const USAGE =
    "Usage: quorlist NODE\n"
    "       quorlist --help | --version\n"
    "Writes the last-callers bulletin of the board's node NODE, as the node's configuration\n"
    "file CALLNODE.CFG in the current directory says, and shows the listed calls on the\n"
    "terminal. NODE is everything that follows the program name, whatever it holds (-h too);\n"
    "only --help or --version, alone, is no node. The exit status is 0 for every ending of\n"
    "a run. 'quorlist-check NODE' tells what a run would do; see quorlist(1).\n";

// Standard output carries nothing else; a failure to write it is the only status 1.
int print(const std::string& words) {
  bool written = std::fputs(words.c_str(), stdout) >= 0;
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  quorlist::prepareProcess();
  std::vector<std::string> arguments = quorlist::commandLineArguments(argc, argv);
  switch (quorlist::programRequest(arguments)) {
    case quorlist::ProgramRequest::SHOW_USAGE:
      return print(USAGE);
    case quorlist::ProgramRequest::SHOW_VERSION:
      return print(std::string("quorlist ") + quorlist::PROJECT_VERSION + " (v" +
                   quorlist::VERSION + ")\n");
    case quorlist::ProgramRequest::RUN:
      break;
  }
  quorlist::holdStopRequests();
  quorlist::Console console = quorlist::openConsole();
  quorlist::Screen screen(console.screenColumns, *console.backend);
  quorlist::RunEnding ending = quorlist::runQuorlist(arguments, quorlist::hostFileSystem(), screen);
  if (ending.error) {
    quorlist::text node = quorlist::takeNodeArgument(arguments);
    const std::string advice = quorlist::adviceOnRunEnding(arguments, *ending.error);
    quorlist::sendToSystemLog(quorlist::runErrorLine(node.bytes(), *ending.error, advice));
  }
  // The files are closed and the ending logged: a request to stop that came during the run ends
  // the program here, without waiting for the terminal to take the last frame.
  quorlist::releaseStopRequests();
  console.backend->finish(screen);
  return 0;
}
