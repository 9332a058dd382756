#include "support/tmux_session.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "testing/file_bytes.h"
#include "testing/screen_rows.h"

extern char** environ;

namespace quorlist::e2e {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds POLL_INTERVAL{20};

// The test's own environment without what would tie a child to a tmux the tests run inside.
std::vector<std::string> childEnvironment() {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string variable = *entry;
    if (variable.rfind("TMUX=", 0) == 0 || variable.rfind("TMUX_PANE=", 0) == 0) continue;
    variables.push_back(variable);
  }
  return variables;
}

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings)
    pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

void redirect(int fd, const std::string& path, int flags) {
  int opened = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
  if (opened < 0) ::_exit(126);
  ::dup2(opened, fd);
}

// waitpid, repeated when a signal interrupts it; false when `pid` has not ended yet.
bool reap(pid_t pid, int& status, bool wait) {
  while (true) {
    pid_t answer = ::waitpid(pid, &status, wait ? 0 : WNOHANG);
    if (answer == pid) return true;
    if (answer == 0) return false;
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
}

struct CommandOutput {
  int status;
  std::string output;
};

// Runs a helper command (tmux) with standard output caught and standard error sent to a file.
CommandOutput runCommand(const std::vector<std::string>& command, const std::string& errorFile) {
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> arguments = command;
  std::vector<std::string> environment = childEnvironment();
  std::vector<char*> argv = pointersTo(arguments);
  std::vector<char*> envp = pointersTo(environment);
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
    redirect(STDERR_FILENO, errorFile, O_WRONLY | O_CREAT | O_TRUNC);
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  std::string output;
  char buffer[4096];
  while (true) {
    ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  reap(pid, status, true);
  return CommandOutput{status, output};
}

std::string shellQuoted(const std::string& s) {
  std::string quoted = "'";
  for (char c : s)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// env -u LC_ALL -u LC_CTYPE NAME=VALUE... PROGRAM ARGUMENTS..., as words.
std::vector<std::string> programWords(const ProgramCommand& command) {
  std::vector<std::string> words = {"env", "-u", "LC_ALL", "-u", "LC_CTYPE"};
  words.insert(words.end(), command.environment.begin(), command.environment.end());
  words.push_back(command.program);
  words.insert(words.end(), command.arguments.begin(), command.arguments.end());
  return words;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);)
    lines.push_back(line);
  return lines;
}

}  // namespace

std::vector<std::string> ScratchDirectory::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void ScratchDirectory::copyExample(const std::string& name) const {
  writeFile(name, testing::readFileBytes(std::string(EXAMPLES) + "/" + name));
}

std::string TerminalRun::row(int r) const {
  if (r < 1 || r > static_cast<int>(rows.size())) return "";
  return rows[static_cast<std::size_t>(r - 1)];
}

TmuxSession::TmuxSession(int rows, int columns) : rows_(rows), columns_(columns) {
  static std::atomic<int> sessions{0};
  socket_ = "quorlist-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++sessions);
}

TmuxSession::~TmuxSession() {
  if (!started_) return;
  tmux({"kill-server"}, false);
  // The server leaves its socket behind.
  if (!socketPath_.empty()) ::unlink(socketPath_.c_str());
}

std::string TmuxSession::tmux(std::vector<std::string> arguments, bool mustSucceed) {
  std::vector<std::string> command = {"tmux", "-u", "-L", socket_, "-f", "/dev/null"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::string errorFile = files_.at("tmux-errors");
  CommandOutput answer = runCommand(command, errorFile);
  bool succeeded = WIFEXITED(answer.status) && WEXITSTATUS(answer.status) == 0;
  if (!succeeded && mustSucceed) {
    throw std::runtime_error("tmux " + arguments.front() +
                             " failed: " + testing::readFileBytes(errorFile));
  }
  return answer.output;
}

std::string TmuxSession::query(const std::string& target, const std::string& format) {
  std::string answer = tmux({"display-message", "-p", "-t", target, format});
  if (!answer.empty() && answer.back() == '\n') answer.pop_back();
  return answer;
}

// The server is started on its own, with a session that only keeps it up, before any program
// runs in it: a program that ends while the server is still starting may never be noticed. The
// options hold for every later session: the pane stays after the program ends, without a notice
// written into it, and a program may rename the window and set the clipboard.
void TmuxSession::startServer() {
  tmux({"new-session",
        "-d",
        "-s",
        "keeper",
        "sleep 86400",
        ";",
        "set-option",
        "-g",
        "remain-on-exit",
        "on",
        ";",
        "set-option",
        "-g",
        "remain-on-exit-format",
        "",
        ";",
        "set-option",
        "-g",
        "default-shell",
        "/bin/sh",
        ";",
        "set-option",
        "-s",
        "set-clipboard",
        "on",
        ";",
        "set-option",
        "-g",
        "allow-rename",
        "on",
        ";",
        "set-option",
        "-g",
        "automatic-rename",
        "off"});
  started_ = true;
  socketPath_ = query("keeper", "#{socket_path}");
}

// The program has ended when the shell has written its status and tmux has read everything from
// the pane's terminal: the pane reads as dead once the shell's side of it is closed.
bool TmuxSession::programEnded(const std::string& target, const std::string& statusFile) {
  std::string status = testing::readFileBytes(statusFile);
  if (status.empty() || status.back() != '\n') return false;
  return query(target, "#{pane_dead}") == "1";
}

TerminalRun TmuxSession::run(const ProgramCommand& command) {
  return waitForEnd(start(command), command.timeout);
}

std::string TmuxSession::start(const ProgramCommand& command) {
  std::string name = "run" + std::to_string(++runs_);
  std::string outFile = files_.at(name + ".stdout");
  std::string errFile = files_.at(name + ".stderr");
  std::string statusFile = files_.at(name + ".status");
  std::string paneFile = files_.at(name + ".pane");
  std::string buffersFile = files_.at(name + ".buffers");
  // The shell in the pane names the window and the pane first; then it waits for the program
  // itself and writes down how it ended (tmux sometimes never learns of the end of a pane's
  // process that ends within moments) and, before that, what tmux knows of the pane.
  std::string shellCommand = "tmux rename-window " + std::string(WINDOW_NAME) +
                             " \\; select-pane -T " + PANE_TITLE + " 2>/dev/null; ";
  if (!command.shellBefore.empty()) shellCommand += command.shellBefore + "; ";
  for (const std::string& word : programWords(command))
    shellCommand += shellQuoted(word) + " ";
  shellCommand += ">" + shellQuoted(outFile) + " 2>" + shellQuoted(errFile) + "; status=$?; ";
  shellCommand += "tmux display-message -p '#{alternate_on}\n#{window_name}' >" +
                  shellQuoted(paneFile) + " 2>/dev/null; ";
  shellCommand += "tmux list-buffers -F '#{buffer_name} #{buffer_sample}' >" +
                  shellQuoted(buffersFile) + " 2>/dev/null; ";
  shellCommand += "echo $status >" + shellQuoted(statusFile);
  if (!started_) startServer();
  tmux({"new-session", "-d", "-s", name, "-x", std::to_string(columns_), "-y",
        std::to_string(rows_), "-c", command.workingDirectory, shellCommand});
  return name;
}

TerminalRun TmuxSession::waitForEnd(const std::string& name, std::chrono::milliseconds timeout) {
  std::string outFile = files_.at(name + ".stdout");
  std::string errFile = files_.at(name + ".stderr");
  std::string statusFile = files_.at(name + ".status");
  TerminalRun result;
  Clock::time_point deadline = Clock::now() + timeout;
  while (!(result.ended = programEnded(name, statusFile)) && Clock::now() < deadline) {
    std::this_thread::sleep_for(POLL_INTERVAL);
  }
  if (result.ended) {
    int status = std::stoi(testing::readFileBytes(statusFile));
    if (status > 128) {
      result.signal = status - 128;  // the shell's way of saying that a signal ended it
    } else {
      result.exitStatus = status;
    }
  }
  std::vector<std::string> facts =
      splitLines(query(name, "#{cursor_x}\n#{cursor_y}\n#{window_bell_flag}\n#{pane_title}"));
  facts.resize(4);
  result.cursorColumn = std::stoi(facts[0]) + 1;
  result.cursorRow = std::stoi(facts[1]) + 1;
  result.bell = facts[2] == "1";
  result.title = facts[3];
  for (const std::string& line : splitLines(tmux({"capture-pane", "-p", "-t", name}))) {
    result.rows.push_back(testing::withoutTrailingSpaces(line));
  }
  result.rawRows = splitLines(tmux({"capture-pane", "-p", "-e", "-t", name}));
  std::vector<std::string> pane = splitLines(testing::readFileBytes(files_.at(name + ".pane")));
  pane.resize(2);
  result.alternateScreen = pane[0] != "0";
  result.windowName = pane[1];
  result.pasteBuffers = testing::readFileBytes(files_.at(name + ".buffers"));
  result.standardOutput = testing::readFileBytes(outFile);
  result.standardError = testing::readFileBytes(errFile);
  return result;
}

void TmuxSession::sendKeys(const std::string& name, const std::string& keys) {
  tmux({"send-keys", "-t", name, keys});
}

void TmuxSession::waitForSignal(const std::string& channel) {
  tmux({"wait-for", channel});
}

void TmuxSession::signal(const std::string& channel) {
  tmux({"wait-for", "-S", channel});
}

void TmuxSession::closeTerminal(const std::string& name) {
  tmux({"kill-session", "-t", name});
}

ProgramEnding runWithoutTerminal(const ProgramCommand& command,
                                 const std::function<void(int)>& whileRunning) {
  ScratchDirectory files;
  std::string outFile = files.at("stdout");
  std::string errFile = files.at("stderr");
  std::vector<std::string> words = programWords(command);
  std::vector<std::string> environment = childEnvironment();
  std::vector<char*> argv = pointersTo(words);
  std::vector<char*> envp = pointersTo(environment);
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // A new session has no controlling terminal, so /dev/tty cannot be opened in it.
    if (::setsid() < 0) ::_exit(125);
    if (::chdir(command.workingDirectory.c_str()) != 0) ::_exit(124);
    redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
    redirect(STDOUT_FILENO, outFile, O_WRONLY | O_CREAT | O_TRUNC);
    redirect(STDERR_FILENO, errFile, O_WRONLY | O_CREAT | O_TRUNC);
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  if (whileRunning) whileRunning(pid);
  ProgramEnding ending;
  int status = 0;
  Clock::time_point deadline = Clock::now() + command.timeout;
  while (!(ending.ended = reap(pid, status, false)) && Clock::now() < deadline) {
    std::this_thread::sleep_for(POLL_INTERVAL);
  }
  if (!ending.ended) {
    ::kill(pid, SIGKILL);
    reap(pid, status, true);
  } else if (WIFEXITED(status)) {
    ending.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    ending.signal = WTERMSIG(status);
  }
  ending.standardOutput = testing::readFileBytes(outFile);
  ending.standardError = testing::readFileBytes(errFile);
  return ending;
}

}  // namespace quorlist::e2e
