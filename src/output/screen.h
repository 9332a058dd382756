// The console screen as the program sees it: 25 rows of SCREEN_COLUMNS 8-bit character cells,
// a cursor and a pending wrap. This model decides where every byte lands; a ScreenBackend only
// shows the model's state on a real terminal and never changes it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/text.h"

namespace quorlist {

inline constexpr int SCREEN_ROWS = 25;
inline constexpr int WIDE_SCREEN_COLUMNS = 80;
inline constexpr int NARROW_SCREEN_COLUMNS = 40;
inline constexpr int FIRST_ENTRY_ROW = 5;

class Screen;

// Where the screen model is shown. Output to the terminal never fails the run: a backend that
// cannot write simply shows less.
class ScreenBackend {
 public:
  virtual ~ScreenBackend() = default;
  // Called after every screen operation: the terminal is to show what `screen` now holds, at
  // once or in the backend's next frame.
  virtual void showScreen(const Screen& screen) = 0;
  // Sounds the bell: about a quarter of a second, without holding up the run, after the
  // terminal shows everything before it in `screen`; a bell that comes while a tone sounds joins
  // it.
  virtual void ringBell(const Screen& screen) = 0;
  // Brings the terminal to the last state shown (within a bounded wait), then waits until a
  // tone in progress has ended; called once before the program exits, the error report
  // included.
  virtual void finish(const Screen& screen) = 0;
  // False for a backend that never shows the model nor asks it anything: the screen then skips
  // the work of its model, and keeps only what can fail the run (the cursor's range check).
  virtual bool showsModel() const { return true; }
};

// A backend that shows nothing, rings nothing and never waits: for a run with no terminal to
// show it on, or one whose screen nobody looks at.
class SilentScreenBackend : public ScreenBackend {
 public:
  void showScreen(const Screen&) override {}
  void ringBell(const Screen&) override {}
  void finish(const Screen&) override {}
  bool showsModel() const override { return false; }
};

class Screen {
 public:
  // With a backend that does not show the model (showsModel() false) the operations change
  // nothing: the cells stay blank and the cursor at row 1, column 1, as nobody sees them.
  Screen(int columns, ScreenBackend& backend);

  void clearScreen();
  // Run error 5 at SET_CURSOR for a row outside 1..25 or a column outside 1..columns().
  void setCursor(int row, int column);
  // Writes `s` at the cursor; takes any text, empty or up to MAX_TEXT_LENGTH bytes of any
  // value, and raises nothing. First the fit rule: a text that would run past the end of the
  // row but fits on a row of its own (at most columns() bytes, control bytes counted) starts on
  // the next row, as after endLine; a longer one starts at the cursor and wraps. A wrap still
  // pending is completed before the first byte. Then each byte in turn: 7 rings the bell (nothing
  // is stored, the cursor stays); 9 writes spaces up to the next tab stop (columns 9, 17, 25 and so
  // on); 10 and 13 end the line; 11 moves the cursor to row 1, column 1; 12 clears the screen; 28
  // to 31 move the cursor right, left, up and down, never off the screen and never down to row 25;
  // every other byte is stored in the cell under the cursor, which moves one column right.
  // After the last column the cursor goes to column 1 of the next row; from row 24 or 25 it
  // goes to row 24, column 1 and rows 1 to 24 scroll up (row 25 never scrolls).
  // Leaves the cursor just after the last byte. When the last byte filled the last column of
  // row 24 or 25, the cursor already stands at row 24, column 1 and the scroll waits
  // (wrapPending()) for the next byte or line end; setCursor and clearScreen drop it. The
  // backend is shown the result once, after the whole text; bells ring as their bytes come.
  void writeText(std::string_view s);
  void writeText(const text& s) { writeText(s.bytes()); }
  void writeText(const char* literal) { writeText(std::string_view(literal)); }
  void endLine();

  int columns() const { return columns_; }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  bool wrapPending() const { return wrapPending_; }
  // The character code in the cell at 1-based (row, column).
  unsigned char cell(int row, int column) const;
  // One row's cells as bytes, `columns()` of them.
  std::string rowBytes(int row) const;

 private:
  // The operations without the backend call, so that control codes inside a text can use them
  // and the terminal is brought up to date once per public operation.
  void clearCells();
  void lineEnd();
  void completePendingWrap();
  void scrollUp();
  std::size_t storeGlyphRun(std::string_view bytes);
  void putByte(unsigned char code, bool lastByte);
  void storeGlyph(unsigned char code, bool lastByte);
  void moveRight();
  void moveLeft();

  int columns_;
  ScreenBackend& backend_;
  // The backend shows nothing: the model's work is skipped.
  bool unseen_;
  std::array<std::array<unsigned char, WIDE_SCREEN_COLUMNS>, SCREEN_ROWS> cells_{};
  int row_ = 1;
  int column_ = 1;
  // The character just stored in the last column of row 24 or 25 ended its text: the cursor
  // already stands at row 24, column 1, and the scroll of rows 1 to 24 waits for the next
  // character or line end.
  bool wrapPending_ = false;
};

}  // namespace quorlist
