#include "output/terminal_backend.h"

#include <algorithm>

#include "output/cp437.h"

namespace quorlist {

namespace {

constexpr std::string_view CLEAR_TERMINAL = "\x1b[H\x1b[2J";
constexpr std::string_view BELL = "\a";
// Sent only from column 1 of the terminal's last row, where it scrolls the terminal and leaves
// the cursor in column 1 whether or not the terminal driver adds a carriage return.
constexpr std::string_view LINE_FEED = "\n";

// Every code's ASCII likeness, one byte per code, so that a glyph can be handed out as a view.
const std::string& asciiGlyphs() {
  static const std::string glyphs = [] {
    std::string likeness(256, ' ');
    for (std::size_t code = 0; code < likeness.size(); ++code) {
      likeness[code] = cp437Ascii(static_cast<unsigned char>(code));
    }
    return likeness;
  }();
  return glyphs;
}

std::size_t index(int oneBased) {
  return static_cast<std::size_t>(oneBased - 1);
}

}  // namespace

std::string TerminalBackend::placement(Place place) {
  return "\x1b[" + std::to_string(place.row) + ";" + std::to_string(place.column) + "H";
}

TerminalBackend::TerminalBackend(std::unique_ptr<TerminalDevice> device, GlyphSet glyphs)
    : device_(std::move(device)), glyphs_(glyphs) {}

void TerminalBackend::showScreen(const Screen& screen) {
  changed_ = true;
  if (device_->lost()) return;
  Clock::time_point now = device_->now();
  if (shown_ && !clock_.frameDue(now)) return;
  clock_.frameBegins(now);
  sendFrame(screen, CursorEnd::AT_THE_MODELS);
}

void TerminalBackend::ringBell(const Screen& screen) {
  if (device_->lost()) return;
  Clock::time_point now = device_->now();
  if (clock_.toneSounding(now)) return;
  // The bell goes out behind everything the model showed before it, in the same write.
  sendWaiting();
  if (waiting_.empty() && changed_) drawDifference(screen, CursorEnd::AT_THE_MODELS);
  waiting_ += BELL;
  sendWaiting();
  clock_.toneBegins(now);
}

void TerminalBackend::finish(const Screen& screen) {
  if (device_->lost()) return;
  Clock::time_point giveUp = device_->now() + FINAL_FRAME_WAIT;
  // The last frame ends by leaving the screen, in the same write.
  changed_ = changed_ || shown_.has_value();
  while (!sendFrame(screen, CursorEnd::BELOW_THE_SCREEN) && !device_->lost() &&
         device_->now() < giveUp && device_->waitForRoom(giveUp)) {
  }
  if (auto toneEnd = clock_.toneSounding(device_->now())) device_->sleepUntil(*toneEnd);
}

// Sends what an earlier frame left, then the difference between the model and the terminal;
// true when the terminal has taken all of it.
bool TerminalBackend::sendFrame(const Screen& screen, CursorEnd cursorEnd) {
  if (!sendWaiting()) return false;
  if (changed_) drawDifference(screen, cursorEnd);
  return sendWaiting();
}

bool TerminalBackend::sendWaiting() {
  if (waiting_.empty()) return true;
  std::string_view rest = std::string_view(waiting_).substr(waitingFrom_);
  waitingFrom_ += std::min(device_->send(rest), rest.size());
  if (waitingFrom_ < waiting_.size()) return false;
  waiting_.clear();
  waitingFrom_ = 0;
  return true;
}

// Appends to `waiting_` what brings the terminal from `shown_` to the model.
void TerminalBackend::drawDifference(const Screen& screen, CursorEnd cursorEnd) {
  changed_ = false;
  bool resized = device_->resized();
  if (resized || !shown_) {
    size_ = device_->size();
    if (size_.rows <= 0 || size_.columns <= 0) size_ = {SCREEN_ROWS, WIDE_SCREEN_COLUMNS};
  }
  if (!shown_ || resized || screen.columns() != shown_->columns) startOver(screen.columns());
  int visibleRows = std::min(SCREEN_ROWS, size_.rows);
  int visibleColumns = std::min(screen.columns(), size_.columns);
  for (int row = 1; row <= visibleRows; ++row)
    sendChangedRow(screen, row, visibleColumns);
  if (cursorEnd == CursorEnd::BELOW_THE_SCREEN) {
    leaveScreen();
  } else {
    moveCursor(Place{std::min(screen.cursorRow(), visibleRows),
                     std::min(screen.cursorColumn(), visibleColumns)});
  }
}

// The terminal's cursor goes to the start of the line below the lowest row that shows anything,
// as a full-screen program leaves the terminal, so that the shell's prompt starts on a line of
// its own. Below the terminal's last row the terminal is scrolled up one line to make one.
void TerminalBackend::leaveScreen() {
  int below = lowestRowShown() + 1;
  if (below <= size_.rows) {
    moveCursor(Place{below, 1});
    return;
  }
  moveCursor(Place{size_.rows, 1});
  waiting_ += LINE_FEED;
}

// 0 when the model's area on the terminal is blank.
int TerminalBackend::lowestRowShown() const {
  int visibleRows = std::min(SCREEN_ROWS, size_.rows);
  int visibleColumns = std::min(shown_->columns, size_.columns);
  for (int row = visibleRows; row >= 1; --row) {
    const std::string& shownRow = shown_->rows[index(row)];
    for (int column = 1; column <= visibleColumns; ++column) {
      if (!looksSame(static_cast<unsigned char>(shownRow[index(column)]), ' ')) return row;
    }
  }
  return 0;
}

std::string_view TerminalBackend::glyph(unsigned char code) const {
  if (glyphs_ == GlyphSet::UTF8) return cp437Utf8(code);
  return std::string_view(asciiGlyphs()).substr(code, 1);
}

// Two codes with the same glyph need no redraw: 0, 32 and 255 all show as a blank, and in ASCII
// many codes show as the same likeness.
bool TerminalBackend::looksSame(unsigned char a, unsigned char b) const {
  return a == b || glyph(a) == glyph(b);
}

// The terminal's content is unknown (the first drawing) or no longer fits the copy (the terminal
// was resized): clear it and count every cell of the copy as blank.
void TerminalBackend::startOver(int columns) {
  waiting_ += CLEAR_TERMINAL;
  shown_ = ShownArea{std::vector<std::string>(SCREEN_ROWS, std::string(WIDE_SCREEN_COLUMNS, ' ')),
                     columns};
  cursor_ = Place{1, 1};
}

void TerminalBackend::sendChangedRow(const Screen& screen, int row, int visibleColumns) {
  std::string& shownRow = shown_->rows[index(row)];
  for (int column = 1; column <= visibleColumns; ++column) {
    unsigned char code = screen.cell(row, column);
    if (looksSame(code, static_cast<unsigned char>(shownRow[index(column)]))) continue;
    if (!bridgeTo(screen, Place{row, column})) moveCursor(Place{row, column});
    waiting_ += glyph(code);
    shownRow[index(column)] = static_cast<char>(code);
    // After a character in its last column a terminal holds the cursor there, waiting to wrap;
    // only an explicit placement is safe then.
    if (column < size_.columns) {
      cursor_ = Place{row, column + 1};
    } else {
      cursor_.reset();
    }
  }
}

// When the cursor stands a little before `place` on the same row, writing the unchanged cells
// between them again is shorter than placing the cursor: every cell before `place` on this row
// already shows what the model holds.
bool TerminalBackend::bridgeTo(const Screen& screen, Place place) {
  if (!cursor_ || cursor_->row != place.row || cursor_->column >= place.column) return false;
  std::string bridge;
  for (int column = cursor_->column; column < place.column; ++column) {
    bridge += glyph(screen.cell(place.row, column));
  }
  if (bridge.size() >= placement(place).size()) return false;
  waiting_ += bridge;
  cursor_ = place;
  return true;
}

void TerminalBackend::moveCursor(Place place) {
  if (cursor_ == place) return;
  waiting_ += placement(place);
  cursor_ = place;
}

}  // namespace quorlist
