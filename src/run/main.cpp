// quorlist NODE: writes the node's last-callers bulletin. The exit status is 0 for every ending.
#include <string>
#include <vector>

#include "files/file_system.h"
#include "output/screen.h"
#include "output/terminal.h"
#include "run/process_start.h"
#include "run/run_sequence.h"

int main(int argc, char** argv) {
  quorlist::holdStopRequests();
  quorlist::prepareProcess();
  std::vector<std::string> arguments = quorlist::commandLineArguments(argc, argv);
  quorlist::Console console = quorlist::openConsole();
  quorlist::Screen screen(console.screenColumns, *console.backend);
  quorlist::runQuorlist(arguments, quorlist::hostFileSystem(), screen);
  // The files are closed: a request to stop that came during the run ends the program here,
  // without waiting for the terminal to take the last frame.
  quorlist::releaseStopRequests();
  console.backend->finish();
  return 0;
}
