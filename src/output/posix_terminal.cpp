// The controlling terminal, reached through /dev/tty so that standard output stays empty even
// when the board leaves it on the terminal or sends it to a file. With no terminal at all the
// run goes on with a console that shows nothing, rings nothing and never waits.
#include "output/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <string>
#include <thread>

#include "files/posix_calls.h"
#include "output/terminal_backend.h"

namespace quorlist {

namespace {

// Set by the SIGWINCH handler, taken by the terminal's next size query; nothing else happens in
// the handler.
volatile std::sig_atomic_t terminalResized = 0;

extern "C" void noteTerminalResized(int) {
  terminalResized = 1;
}

void watchTerminalSize() {
  struct sigaction action {};
  action.sa_handler = noteTerminalResized;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &action, nullptr);
}

// The terminal on a descriptor opened for non-blocking writes, so that a stopped terminal
// (Ctrl-S) takes nothing instead of holding the run.
class PosixTerminal : public TerminalDevice {
 public:
  explicit PosixTerminal(int fd) : fd_(fd) { watchTerminalSize(); }
  ~PosixTerminal() override { ::close(fd_); }
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  // Takes what the terminal accepts now; an interrupted write is repeated. A terminal that
  // refuses for any reason but a full buffer (EIO after a hang-up, above all) is lost.
  std::size_t send(std::string_view bytes) override {
    std::size_t sent = 0;
    while (!lost_ && sent < bytes.size()) {
      ssize_t taken = repeatWhileInterrupted(
          [&] { return ::write(fd_, bytes.data() + sent, bytes.size() - sent); });
      if (taken > 0) {
        sent += static_cast<std::size_t>(taken);
      } else {
        lost_ = taken < 0 && errno != EAGAIN && errno != EWOULDBLOCK;
        break;
      }
    }
    return sent;
  }

  bool waitForRoom(Clock::time_point deadline) override {
    while (!lost_) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      pollfd terminal{fd_, POLLOUT, 0};
      int ready = ::poll(&terminal, 1, static_cast<int>(left.count()));
      // An interrupted wait is taken up again for the time that is left, not repeated whole.
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0 || (terminal.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) lost_ = true;
      if (ready > 0 && (terminal.revents & POLLOUT) != 0) return true;
      if (ready == 0) return false;
    }
    return false;
  }

  bool lost() const override { return lost_; }

  TerminalSize size() override {
    winsize window{};
    if (::ioctl(fd_, TIOCGWINSZ, &window) != 0) return TerminalSize{0, 0};
    return TerminalSize{window.ws_row, window.ws_col};
  }

  bool resized() override {
    if (terminalResized == 0) return false;
    terminalResized = 0;
    return true;
  }

  Clock::time_point now() override { return Clock::now(); }
  void sleepUntil(Clock::time_point moment) override { std::this_thread::sleep_until(moment); }

 private:
  int fd_;
  bool lost_ = false;
};

int openTerminal() {
  return repeatWhileInterrupted(
      [] { return ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK); });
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

std::unique_ptr<TerminalDevice> terminalOn(int fd) {
  return std::make_unique<PosixTerminal>(fd);
}

Console openConsole() {
  int fd = openTerminal();
  if (fd < 0) return Console{std::make_unique<SilentScreenBackend>(), WIDE_SCREEN_COLUMNS};
  // A run started in the background of a terminal that stops background writers must not be
  // stopped halfway through its bulletin: its screen output is let through instead.
  std::signal(SIGTTOU, SIG_IGN);
  auto device = terminalOn(fd);
  TerminalSize size = device->size();
  int columns = size.columns > 0 && size.columns < WIDE_SCREEN_COLUMNS ? NARROW_SCREEN_COLUMNS
                                                                       : WIDE_SCREEN_COLUMNS;
  GlyphSet glyphs = terminalTakesUtf8() ? GlyphSet::UTF8 : GlyphSet::ASCII;
  return Console{std::make_unique<TerminalBackend>(std::move(device), glyphs), columns};
}

}  // namespace quorlist
