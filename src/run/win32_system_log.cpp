// The Windows event log: the line goes to the Application log as an error of the source
// quorlist, where Event Viewer shows it (Windows Logs, Application). The source needs no
// registration; without a message file of its own the viewer shows the line as the event's
// text. Where the event log cannot be reached, nothing is written anywhere.
#include <windows.h>

#include "files/win32_code_page.h"
#include "run/system_log.h"

namespace quorlist {

void sendToSystemLog(const std::string& line) {
  HANDLE source = ::RegisterEventSourceW(nullptr, L"quorlist");
  if (source == nullptr) return;
  const std::wstring wide = wideFromCodePage437(line);
  const wchar_t* strings[] = {wide.c_str()};
  ::ReportEventW(source, EVENTLOG_ERROR_TYPE, 0, 0, nullptr, 1, 0, strings, nullptr);
  ::DeregisterEventSource(source);
}

bool standardErrorUnseen() {
  HWND console = ::GetConsoleWindow();
  return console == nullptr || !::IsWindowVisible(console);
}

}  // namespace quorlist
