// The controlling terminal, reached through /dev/tty so that standard output stays empty even
// when the board leaves it on the terminal or sends it to a file. With no terminal at all the
// run goes on with a console that shows nothing, rings nothing and never waits.
#include "output/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <string>
#include <thread>

#include "output/terminal_backend.h"

namespace quorlist {

namespace {

class SilentBackend : public ScreenBackend {
 public:
  void showScreen(const Screen&) override {}
  void ringBell() override {}
  void finish() override {}
};

class PosixTerminal : public TerminalDevice {
 public:
  explicit PosixTerminal(int fd) : fd_(fd) {}
  ~PosixTerminal() override { ::close(fd_); }
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  // Takes every byte it can; an interrupted write is repeated, any other failure ends the
  // attempt, as the terminal must never fail the run.
  void send(std::string_view bytes) override {
    while (!bytes.empty()) {
      ssize_t taken = ::write(fd_, bytes.data(), bytes.size());
      if (taken < 0 && errno == EINTR) continue;
      if (taken <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(taken));
    }
  }

  TerminalSize size() override {
    winsize window{};
    if (::ioctl(fd_, TIOCGWINSZ, &window) != 0) return TerminalSize{0, 0};
    return TerminalSize{window.ws_row, window.ws_col};
  }

  Clock::time_point now() override { return Clock::now(); }
  void sleepUntil(Clock::time_point moment) override { std::this_thread::sleep_until(moment); }

 private:
  int fd_;
};

int openTerminal() {
  int fd;
  do {
    fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Asks the user's locale whether the terminal takes UTF-8, then puts the C locale back so that
// nothing else in the run depends on the user's locale.
bool terminalTakesUtf8() {
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  std::string restore = previous != nullptr ? previous : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    std::string codeset = ::nl_langinfo(CODESET);
    utf8 = codeset == "UTF-8" || codeset == "utf-8" || codeset == "UTF8" || codeset == "utf8";
  }
  std::setlocale(LC_CTYPE, restore.c_str());
  return utf8;
}

}  // namespace

Console openConsole() {
  int fd = openTerminal();
  if (fd < 0) return Console{std::make_unique<SilentBackend>(), WIDE_SCREEN_COLUMNS};
  // A run started in the background of a terminal that stops background writers must not be
  // stopped halfway through its bulletin: its screen output is let through instead.
  std::signal(SIGTTOU, SIG_IGN);
  auto device = std::make_unique<PosixTerminal>(fd);
  TerminalSize size = device->size();
  int columns = size.columns > 0 && size.columns < WIDE_SCREEN_COLUMNS ? NARROW_SCREEN_COLUMNS
                                                                       : WIDE_SCREEN_COLUMNS;
  GlyphSet glyphs = terminalTakesUtf8() ? GlyphSet::UTF8 : GlyphSet::ASCII;
  return Console{std::make_unique<TerminalBackend>(std::move(device), glyphs), columns};
}

}  // namespace quorlist
