// What the program needs from its system before a run: the process readied for it, the
// requests to stop held while its files are open, and the command line in the form the node
// argument is taken from. One file per system gives these.
#pragma once

#include <string>
#include <vector>

namespace quorlist {

// Sets the process up so that nothing outside the run ends it halfway: every failure of a file
// call reaches the run as an error (a write into a pipe whose reader went away, a file past the
// size limit), and a terminal that goes away only silences the screen.
void prepareProcess();

// From now until releaseStopRequests(), a request to stop the program is held rather than
// obeyed, so that a bulletin is never left torn, without its trailer: Ctrl-C, SIGTERM and
// SIGQUIT on POSIX; Ctrl-C, Ctrl-Break and closing the console window on Windows. Nothing else
// changes: a request that the program was started to ignore stays ignored, and SIGKILL (or
// ending the task) still ends it at once.
void holdStopRequests();

// Called once every file of the run is closed: a request held meanwhile ends the program now,
// as that request ends any program (killed by the signal, so that a shell reports it as such,
// status 130 for Ctrl-C; on Windows the exit code of a console program ended by Ctrl-C). With
// none held, it returns and later requests take effect at once again.
void releaseStopRequests();

// The words that follow the program name, in the code page of the board. Where the system hands
// over the command line as one text (Windows), it is the whole text after the program name as
// one word, byte for byte; elsewhere the words as the system gave them.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// The same from the word `first` of `argv` on (after a companion's options, which its option
// reader has taken): on Windows the whole rest of the command line after that many words as one
// text, byte for byte, so that a companion sees the node argument the run would see.
std::vector<std::string> operandArguments(int argc, char** argv, int first);

// True where a program's options may follow its operands; false where the node argument is the
// whole rest of the command line (Windows), so that options come before it.
bool optionsMayFollowOperands();

}  // namespace quorlist
