// The Windows process: the command line is taken as the system keeps it, one text, so that the
// node argument has exactly the bytes the board's batch file wrote (no word splitting, no quote
// removal), turned into the board's code page 437.
#include "run/win32_console_stop.h"

#include <windows.h>

#include <atomic>

#include "files/win32_code_page.h"
#include "run/process_start.h"
#include "run/win32_command_line.h"

namespace quorlist {

std::wstring_view commandLineTail(std::wstring_view commandLine) {
  std::size_t end;
  if (!commandLine.empty() && commandLine.front() == L'"') {
    end = commandLine.find(L'"', 1);
    end = end == std::wstring_view::npos ? commandLine.size() : end + 1;
  } else {
    end = commandLine.find_first_of(L" \t");
    end = end == std::wstring_view::npos ? commandLine.size() : end;
  }
  return commandLine.substr(end);
}

std::wstring_view tailAfterWords(std::wstring_view tail, int words) {
  std::size_t at = 0;
  for (int word = 0; word < words; ++word) {
    at = tail.find_first_not_of(L" \t", at);
    if (at == std::wstring_view::npos) return std::wstring_view();
    bool quoted = false;
    std::size_t backslashes = 0;
    for (; at < tail.size() && (quoted || (tail[at] != L' ' && tail[at] != L'\t')); ++at) {
      if (tail[at] == L'"' && backslashes % 2 == 0) quoted = !quoted;
      backslashes = tail[at] == L'\\' ? backslashes + 1 : 0;
    }
  }
  return tail.substr(at);
}

// Nothing in a Windows process ends it when a file call fails; the call answers an error.
void prepareProcess() {}

namespace {

std::atomic<bool> stopHeld{false};
std::atomic<bool> stopsReleased{false};
// Set when the run's files are closed, for a handler that waits for it.
HANDLE filesClosed = nullptr;

// After these the system ends the process as soon as the handler returns.
bool endsOnReturn(DWORD event) {
  return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

[[noreturn]] void endAsStopped() {
  ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace

BOOL WINAPI holdConsoleStop(DWORD event) {
  stopHeld = true;
  if (stopsReleased) return FALSE;
  if (endsOnReturn(event) && filesClosed != nullptr) {
    ::WaitForSingleObject(filesClosed, INFINITE);
    endAsStopped();
  }
  return TRUE;
}

void holdStopRequests() {
  filesClosed = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ::SetConsoleCtrlHandler(holdConsoleStop, TRUE);
}

void releaseStopRequests() {
  stopsReleased = true;
  if (filesClosed != nullptr) ::SetEvent(filesClosed);
  if (stopHeld) endAsStopped();
}

std::vector<std::string> commandLineArguments(int, char**) {
  return operandArguments(0, nullptr, 1);
}

std::vector<std::string> operandArguments(int, char**, int first) {
  std::wstring_view tail = commandLineTail(::GetCommandLineW());
  std::string operands = codePage437FromWide(tailAfterWords(tail, first - 1));
  if (operands.empty()) return {};
  return {operands};
}

bool optionsMayFollowOperands() {
  return false;
}

}  // namespace quorlist
