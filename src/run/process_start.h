// What the program needs from its system before a run: the process readied for it, and the
// command line in the form the node argument is taken from. One file per system gives these.
#pragma once

#include <string>
#include <vector>

namespace quorlist {

// Sets the process up so that nothing outside the run ends it halfway: every failure of a file
// call reaches the run as an error (a write into a pipe whose reader went away, a file past the
// size limit), and a terminal that goes away only silences the screen.
void prepareProcess();

// The words that follow the program name, in the code page of the board. Where the system hands
// over the command line as one text (Windows), it is the whole text after the program name as
// one word, byte for byte; elsewhere the words as the system gave them.
std::vector<std::string> commandLineArguments(int argc, char** argv);

}  // namespace quorlist
