// The screen model. Every byte of a text lands by the fit rule and the character rules below;
// the backend is told once per public operation, never per byte, and only shows the result.
#include "output/screen.h"

#include <algorithm>
#include <string_view>

#include "core/run_error.h"

namespace quorlist {

namespace {

inline constexpr int SCROLLING_ROWS = 24;  // rows 1 to 24 scroll; row 25 never does
inline constexpr int TAB_WIDTH = 8;
inline constexpr unsigned char BLANK = ' ';

enum ControlCode : unsigned char {
  BELL = 7,
  TAB = 9,
  LINE_FEED = 10,
  HOME = 11,
  FORM_FEED = 12,
  CARRIAGE_RETURN = 13,
  CURSOR_RIGHT = 28,
  CURSOR_LEFT = 29,
  CURSOR_UP = 30,
  CURSOR_DOWN = 31,
};

// Every byte but the control codes that putByte acts on is stored as a glyph.
bool isGlyph(unsigned char code) {
  switch (code) {
    case BELL:
    case TAB:
    case LINE_FEED:
    case HOME:
    case FORM_FEED:
    case CARRIAGE_RETURN:
    case CURSOR_RIGHT:
    case CURSOR_LEFT:
    case CURSOR_UP:
    case CURSOR_DOWN:
      return false;
    default:
      return true;
  }
}

std::size_t index(int oneBased) {
  return static_cast<std::size_t>(oneBased - 1);
}

}  // namespace

Screen::Screen(int columns, ScreenBackend& backend)
    : columns_(std::clamp(columns, 1, WIDE_SCREEN_COLUMNS)),
      backend_(backend),
      unseen_(!backend.showsModel()) {
  clearCells();
}

void Screen::clearScreen() {
  if (unseen_) return;
  clearCells();
  backend_.showScreen(*this);
}

void Screen::setCursor(int row, int column) {
  if (row < 1 || row > SCREEN_ROWS || column < 1 || column > columns_) {
    raiseRunError(ARGUMENT_OUT_OF_RANGE, Position::SET_CURSOR);
  }
  if (unseen_) return;
  row_ = row;
  column_ = column;
  wrapPending_ = false;
  backend_.showScreen(*this);
}

void Screen::writeText(std::string_view bytes) {
  if (unseen_) return;
  // The fit rule: a text that would run past the row but fits on a row of its own starts on
  // the next row; a longer one is written from the cursor and wraps.
  auto length = static_cast<int>(std::min<std::size_t>(bytes.size(), MAX_TEXT_LENGTH));
  if (column_ + length - 1 > columns_ && length <= columns_) lineEnd();
  for (std::size_t at = 0; at < bytes.size();) {
    at += storeGlyphRun(bytes.substr(at));
    if (at == bytes.size()) break;
    putByte(static_cast<unsigned char>(bytes[at]), at + 1 == bytes.size());
    ++at;
  }
  backend_.showScreen(*this);
}

// Stored one at a time, these glyphs would each only move the cursor one column right: they
// land before the row's last column, and no wrap is pending. Stored at once, the common case
// of a text costs one copy instead of a step per byte.
std::size_t Screen::storeGlyphRun(std::string_view bytes) {
  if (wrapPending_) return 0;
  const auto room = static_cast<std::size_t>(columns_ - column_);
  std::size_t count = 0;
  while (count < bytes.size() && count < room && isGlyph(static_cast<unsigned char>(bytes[count])))
    ++count;
  std::copy_n(bytes.begin(), count, cells_[index(row_)].begin() + index(column_));
  column_ += static_cast<int>(count);
  return count;
}

void Screen::endLine() {
  if (unseen_) return;
  lineEnd();
  backend_.showScreen(*this);
}

unsigned char Screen::cell(int row, int column) const {
  return cells_[index(row)][index(column)];
}

std::string Screen::rowBytes(int row) const {
  const auto& cells = cells_[index(row)];
  return std::string(cells.begin(), cells.begin() + columns_);
}

void Screen::clearCells() {
  for (auto& row : cells_)
    row.fill(BLANK);
  row_ = 1;
  column_ = 1;
  wrapPending_ = false;
}

void Screen::lineEnd() {
  completePendingWrap();
  if (row_ < SCROLLING_ROWS) {
    ++row_;
  } else {
    scrollUp();
    row_ = SCROLLING_ROWS;
  }
  column_ = 1;
}

void Screen::completePendingWrap() {
  if (!wrapPending_) return;
  wrapPending_ = false;
  scrollUp();
}

void Screen::scrollUp() {
  std::copy(cells_.begin() + 1, cells_.begin() + SCROLLING_ROWS, cells_.begin());
  cells_[index(SCROLLING_ROWS)].fill(BLANK);
}

void Screen::putByte(unsigned char code, bool lastByte) {
  completePendingWrap();
  switch (code) {
    case BELL:
      backend_.ringBell(*this);
      break;
    case TAB: {
      int spaces = TAB_WIDTH - (column_ - 1) % TAB_WIDTH;
      for (int space = 1; space <= spaces; ++space) {
        storeGlyph(BLANK, lastByte && space == spaces);
      }
      break;
    }
    case LINE_FEED:
    case CARRIAGE_RETURN:
      lineEnd();
      break;
    case HOME:
      row_ = 1;
      column_ = 1;
      break;
    case FORM_FEED:
      clearCells();
      break;
    case CURSOR_RIGHT:
      moveRight();
      break;
    case CURSOR_LEFT:
      moveLeft();
      break;
    case CURSOR_UP:
      if (row_ > 1) --row_;
      break;
    case CURSOR_DOWN:
      if (row_ + 1 < SCREEN_ROWS) ++row_;
      break;
    default:
      storeGlyph(code, lastByte);
      break;
  }
}

// Stores the character under the cursor and moves on; after the last column the cursor goes to
// the next row, and from rows 24 and 25 to row 24 with rows 1 to 24 scrolled up. The scroll for
// the last byte of a text waits (the pending wrap).
void Screen::storeGlyph(unsigned char code, bool lastByte) {
  cells_[index(row_)][index(column_)] = code;
  if (column_ < columns_) {
    ++column_;
    return;
  }
  column_ = 1;
  if (row_ < SCROLLING_ROWS) {
    ++row_;
    return;
  }
  row_ = SCROLLING_ROWS;
  if (lastByte) {
    wrapPending_ = true;
  } else {
    scrollUp();
  }
}

void Screen::moveRight() {
  if (column_ < columns_) {
    ++column_;
  } else if (row_ < SCROLLING_ROWS) {
    ++row_;
    column_ = 1;
  }
}

void Screen::moveLeft() {
  if (column_ > 1) {
    --column_;
  } else if (row_ > 1) {
    --row_;
    column_ = columns_;
  }
}

}  // namespace quorlist
