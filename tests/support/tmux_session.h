// Runs the built program the way a board does, and reads back what a sysop would see.
//
// TmuxSession starts a private tmux server (its own socket, no configuration file) and runs one
// command per run() in a fresh detached session of the given size, in a given working
// directory, with the program's standard output and standard error sent to files of their own.
// Before the program starts, the pane's shell names the window WINDOW_NAME and titles the pane
// PANE_TITLE, and programs may rename the window and set tmux's clipboard, as a terminal lets
// them; once the program has ended the shell writes down what tmux then knows of the pane. The
// pane stays after the program ends (remain-on-exit), so its rows, cursor, title and bell can be
// read; the exit status is the one the pane's shell saw. start() and waitForEnd() split
// run() in two, so that a test can act on the pane (type keys into it, close it) while the
// program runs. The server is killed when the TmuxSession goes. runWithoutTerminal() runs the
// program in a new session with no controlling terminal at all. ScratchDirectory is a
// throw-away directory for a test's node files.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "testing/temporary_directory.h"

namespace quorlist::e2e {

inline constexpr const char* PROGRAM = QUORLIST_BINARY;
inline constexpr const char* EXAMPLES = QUORLIST_EXAMPLES;
inline constexpr const char* WINDOW_NAME = "node-window";
inline constexpr const char* PANE_TITLE = "node-pane";

// The node files of one test: a temporary directory that also lists its entries and takes
// copies of the example node's files.
class ScratchDirectory : public testing::TemporaryDirectory {
 public:
  // The file's bytes; empty when it does not exist.
  std::string readFile(const std::string& name) const { return contents(name); }
  // The names in the directory, sorted.
  std::vector<std::string> entries() const;
  // Copies a file of the examples directory in, under the same name.
  void copyExample(const std::string& name) const;
};

struct ProgramCommand {
  std::vector<std::string> arguments;  // what follows the program name
  std::string workingDirectory;        // required
  std::string program = PROGRAM;
  // Set for the program after LC_ALL and LC_CTYPE are removed from its environment.
  std::vector<std::string> environment = {"LANG=C.UTF-8"};
  std::chrono::milliseconds timeout{30000};
  // Shell commands the pane runs before the program, in the pane's terminal ("stty ixon").
  // A `tmux` command there talks to the session's own server.
  std::string shellBefore = "";
};

struct ProgramEnding {
  bool ended = false;   // false when the program was still running at the timeout
  int exitStatus = -1;  // the exit status, -1 when it did not exit by itself
  int signal = 0;       // the signal that ended it, 0 for none
  std::string standardOutput;
  std::string standardError;
};

struct TerminalRun : ProgramEnding {
  std::vector<std::string> rows;     // each pane row as text, trailing spaces removed
  std::vector<std::string> rawRows;  // the same with the pane's escape sequences for attributes
  int cursorRow = 0;                 // 1-based, where the terminal's cursor stood at the end
  int cursorColumn = 0;
  std::string title;            // the pane title, which a program could change with an OSC sequence
  std::string windowName;       // the window's name, which a program could change too
  bool alternateScreen = true;  // the pane showed the alternate screen when the program ended
  std::string pasteBuffers;     // one line per buffer in tmux, as a program could set by OSC 52
  bool bell = false;            // the terminal heard at least one BEL
  // Row `row` (1-based) of `rows`, or "" past the end.
  std::string row(int row) const;
};

class TmuxSession {
 public:
  explicit TmuxSession(int rows = 25, int columns = 80);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Runs the command in a new pane and waits, within its timeout, for it to end.
  TerminalRun run(const ProgramCommand& command);
  // The same in two steps: start() returns the pane's name at once, waitForEnd() reads the
  // pane once the program has ended or `timeout` has passed.
  std::string start(const ProgramCommand& command);
  TerminalRun waitForEnd(const std::string& pane, std::chrono::milliseconds timeout);
  // Types keys into the pane, named as tmux send-keys names them ("C-s").
  void sendKeys(const std::string& pane, const std::string& keys);
  // tmux wait-for on a channel that a pane's shell signals, and the signal itself.
  void waitForSignal(const std::string& channel);
  void signal(const std::string& channel);
  // Closes the pane's terminal as closing its window does: what runs in it is hung up.
  void closeTerminal(const std::string& pane);

 private:
  std::string tmux(std::vector<std::string> arguments, bool mustSucceed = true);
  std::string query(const std::string& target, const std::string& format);
  bool programEnded(const std::string& target, const std::string& statusFile);
  void startServer();

  int rows_;
  int columns_;
  std::string socket_;
  std::string socketPath_;
  ScratchDirectory files_;  // the program's standard output and error, outside its directory
  int runs_ = 0;
  bool started_ = false;
};

// Runs the command in a session of its own without a controlling terminal, standard input from
// /dev/null, and waits for it within its timeout. `whileRunning`, when given, is called with
// the program's process id once it has started, before the wait.
ProgramEnding runWithoutTerminal(const ProgramCommand& command,
                                 const std::function<void(int)>& whileRunning = nullptr);

}  // namespace quorlist::e2e
