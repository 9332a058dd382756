// The console itself on Windows: the screen model shown on the process's console (CONOUT$),
// never on standard output, so that output sent to a file or a pipe stays empty. With no console
// at all (a service, a detached process) the run goes on with a console that shows nothing,
// rings nothing and never waits.
#include <windows.h>

#include <memory>

#include "output/terminal.h"
#include "output/win32_console_backend.h"

namespace quorlist {

namespace {

// The console's cells from the top-left of its window on; calls that fail are let go, as the
// console must never fail the run.
class Win32Console : public ConsoleDevice {
 public:
  Win32Console(HANDLE console, COORD origin) : console_(console), origin_(origin) {}
  ~Win32Console() override { ::CloseHandle(console_); }
  Win32Console(const Win32Console&) = delete;
  Win32Console& operator=(const Win32Console&) = delete;

  void writeCells(int row, int column, std::u16string_view glyphs) override {
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    DWORD written = 0;
    ::WriteConsoleOutputCharacterW(console_, reinterpret_cast<const wchar_t*>(glyphs.data()),
                                   static_cast<DWORD>(glyphs.size()), at(row, column), &written);
  }

  void placeCursor(int row, int column) override {
    ::SetConsoleCursorPosition(console_, at(row, column));
  }

  void soundTone(int hertz, std::chrono::milliseconds length) override {
    ::Beep(static_cast<DWORD>(hertz), static_cast<DWORD>(length.count()));
  }

 private:
  COORD at(int row, int column) const {
    return COORD{static_cast<SHORT>(origin_.X + column - 1),
                 static_cast<SHORT>(origin_.Y + row - 1)};
  }

  HANDLE console_;
  COORD origin_;
};

HANDLE openConsoleOutput() {
  return ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

}  // namespace

Console openConsole() {
  HANDLE console = openConsoleOutput();
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (console == INVALID_HANDLE_VALUE || !::GetConsoleScreenBufferInfo(console, &info)) {
    if (console != INVALID_HANDLE_VALUE) ::CloseHandle(console);
    return Console{std::make_unique<SilentScreenBackend>(), WIDE_SCREEN_COLUMNS};
  }
  const SMALL_RECT window = info.srWindow;
  const COORD origin{window.Left, window.Top};
  const int rows = info.dwSize.Y - window.Top;
  const int columns = window.Right - window.Left + 1;
  const int screenColumns =
      columns < WIDE_SCREEN_COLUMNS ? NARROW_SCREEN_COLUMNS : WIDE_SCREEN_COLUMNS;
  auto device = std::make_unique<Win32Console>(console, origin);
  return Console{std::make_unique<Win32ConsoleBackend>(std::move(device), rows, columns),
                 screenColumns};
}

}  // namespace quorlist
