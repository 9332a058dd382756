// The console itself: the screen model shown on the controlling terminal (/dev/tty), never on
// standard output. Every cell reaches the terminal as the glyph of its byte, never as the byte.
#pragma once

#include <memory>

#include "output/screen.h"
#include "output/terminal_backend.h"

namespace quorlist {

struct Console {
  std::unique_ptr<ScreenBackend> backend;  // shows nothing when there is no terminal
  int screenColumns;                       // 80, or 40 on a terminal narrower than 80 columns
};

// Opens the controlling terminal once, at the start of the run.
Console openConsole();

// The terminal device on `fd`, a terminal opened for non-blocking writes; it closes `fd` when
// it goes. Watches for SIGWINCH from then on: that is how it learns of a resize.
std::unique_ptr<TerminalDevice> terminalOn(int fd);

}  // namespace quorlist
