/*
 * Each screen is turned into rows of glyphs and compared with the copy of what was last written,
 * so an unchanged row costs no console write. Tones run on one thread at a time: ringBell() starts
 * it, finish() and the destructor join it.
 */
#include "output/win32_console_backend.h"

#include <algorithm>
#include <system_error>

#include "output/cp437.h"

namespace quorlist {

// Negative room counts as none; the clamp must come before shown_ is sized, since a negative count
// cast to size_t would be huge.
Win32ConsoleBackend::Win32ConsoleBackend(std::unique_ptr<ConsoleDevice> device, int rows,
                                         int columns)
    : device_(std::move(device)),
      rows_(std::clamp(rows, 0, SCREEN_ROWS)),
      columns_(std::clamp(columns, 0, WIDE_SCREEN_COLUMNS)),
      shown_(static_cast<std::size_t>(rows_)) {}

// Destroying a thread that is still joinable would terminate the program.
Win32ConsoleBackend::~Win32ConsoleBackend() {
  waitForTone();
}

std::u16string Win32ConsoleBackend::rowGlyphs(const Screen& screen, int row) const {
  const int visible = std::min(columns_, screen.columns());
  std::u16string glyphs;
  glyphs.reserve(static_cast<std::size_t>(visible));
  for (int column = 1; column <= visible; ++column) {
    glyphs.push_back(cp437Utf16(screen.cell(row, column)));
  }
  return glyphs;
}

void Win32ConsoleBackend::showScreen(const Screen& screen) {
  for (int row = 1; row <= rows_; ++row) {
    std::u16string glyphs = rowGlyphs(screen, row);
    std::u16string& shown = shown_[static_cast<std::size_t>(row - 1)];
    if (glyphs == shown) continue;
    device_->writeCells(row, 1, glyphs);
    shown = std::move(glyphs);
  }
  if (screen.cursorRow() <= rows_ && screen.cursorColumn() <= columns_) {
    device_->placeCursor(screen.cursorRow(), screen.cursorColumn());
  }
}

// Every cell is shown at once, so the bell needs nothing of the screen.
void Win32ConsoleBackend::ringBell(const Screen&) {
  if (sounding_->load()) return;  // joins the tone that sounds
  // The last tone has ended but its thread is still joinable, and assigning over it would
  // terminate the program.
  if (bell_.joinable()) bell_.join();
  // Raised before the thread starts: raised later, it could overwrite the false of a finished tone
  // and silence later bells.
  sounding_->store(true);
  try {
    bell_ = std::thread([device = device_, sounding = sounding_] {
      device->soundTone(BELL_TONE_HERTZ, BELL_TONE_MILLISECONDS);
      sounding->store(false);
    });
  } catch (const std::system_error&) {
    // No thread to spare: this tone is left out, as a console that cannot sound would.
    sounding_->store(false);
  }
}

void Win32ConsoleBackend::finish(const Screen&) {
  waitForTone();
}

void Win32ConsoleBackend::waitForTone() {
  if (bell_.joinable()) bell_.join();
}

}  // namespace quorlist
