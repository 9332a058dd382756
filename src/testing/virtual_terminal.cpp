/*
 * Parses the bytes sent to a terminal and keeps the grid, cursor and bell times they produce. feed
 * appends to unparsed_ and calls parseOne until the bytes run out or a sequence is incomplete;
 * parseOne hands escapes to parseEscape and characters to parseGlyph, and each returns how many
 * bytes it used, 0 meaning that more must arrive. Cursor and grid change together in placeCursor,
 * lineFeed, putGlyph and resize, with wrapPending_ marking a full last column. A broken rule goes
 * to the fault handler, and if that returns, parsing carries on.
 */
#include "testing/virtual_terminal.h"

#include <algorithm>
#include <set>
#include <utility>

#include "output/cp437.h"
#include "output/screen.h"
#include "testing/texts.h"

namespace quorlist::testing {

namespace {

// A fault's detail: the bytes readable and between quotes.
std::string shownBytes(std::string_view bytes) {
  return std::string(1, '"').append(showBytes(bytes)).append(1, '"');
}

// The length of the UTF-8 character at the front of `bytes`, with its value; 0 when the bytes
// there are no well-formed, shortest-form encoding of a scalar value.
std::size_t utf8Length(std::string_view bytes, char32_t& value) {
  // The first byte is read unchecked, so `bytes` must not be empty.
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  unsigned char lead = byte(0);
  // Leads 0x80 to 0xC1 give 0: they are continuation bytes, or could only start an overlong
  // two-byte form.
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || length > bytes.size()) return 0;
  // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For E2 94
  // 80 the value goes from 2 to 0x94 to 0x2500.
  value = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  // Indexed by length, this is the least value that needs so many bytes. It rejects E0 80 80,
  // which passes the lead and continuation checks but encodes 0 in three bytes.
  constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < SMALLEST[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  return length;
}

bool isControl(char32_t value) {
  return value < 0x20 || (value >= 0x7F && value <= 0x9F);
}

bool isGlyph(const std::string& glyph, GlyphSet glyphs) {
  // Both sets are built once, on the first call, from all 256 codes, so later lookups do not
  // convert the code page again.
  static const auto sets = [] {
    std::pair<std::set<std::string>, std::set<std::string>> both;
    for (int code = 0; code < 256; ++code) {
      both.first.insert(glyphOf(static_cast<unsigned char>(code), GlyphSet::UTF8));
      both.second.insert(glyphOf(static_cast<unsigned char>(code), GlyphSet::ASCII));
    }
    return both;
  }();
  const std::set<std::string>& set = glyphs == GlyphSet::UTF8 ? sets.first : sets.second;
  return set.count(glyph) != 0;
}

std::size_t index(int oneBased) {
  return static_cast<std::size_t>(oneBased - 1);
}

}  // namespace

std::string glyphOf(unsigned char code, GlyphSet glyphs) {
  if (glyphs == GlyphSet::UTF8) return std::string(cp437Utf8(code));
  return std::string(1, cp437Ascii(code));
}

bool isOnePrintableCharacter(std::string_view bytes) {
  char32_t value = 0;
  return !bytes.empty() && utf8Length(bytes, value) == bytes.size() && !isControl(value);
}

VirtualTerminal::VirtualTerminal(TerminalSize size, GlyphSet glyphs, int modelColumns,
                                 FaultHandler onFault)
    : glyphs_(glyphs), modelColumns_(modelColumns), onFault_(std::move(onFault)) {
  // size_ is still 0 by 0 here, so nothing is copied and every cell starts unknown.
  resize(size);
}

void VirtualTerminal::resize(TerminalSize size) {
  std::vector<std::vector<std::string>> cells(
      static_cast<std::size_t>(size.rows),
      std::vector<std::string>(static_cast<std::size_t>(size.columns), UNKNOWN_CELL));
  // cell() reads the old grid, so cells_ and size_ may be replaced only after this copy.
  for (int row = 1; row <= std::min(size.rows, size_.rows); ++row)
    for (int column = 1; column <= std::min(size.columns, size_.columns); ++column)
      cells[index(row)][index(column)] = cell(row, column);
  cells_ = std::move(cells);
  size_ = size;
  row_ = std::min(row_, size.rows);
  column_ = std::min(column_, size.columns);
  wrapPending_ = false;
}

void VirtualTerminal::feed(std::string_view bytes, Clock::time_point now) {
  unparsed_ += bytes;
  std::size_t at = 0;
  while (at < unparsed_.size()) {
    std::size_t used = parseOne(std::string_view(unparsed_).substr(at), now);
    // Views into unparsed_ are handed out here, so the used bytes are erased only after the loop.
    if (used == 0) break;  // a sequence cut short: wait for the rest
    at += used;
  }
  unparsed_.erase(0, at);
}

const std::string& VirtualTerminal::cell(int row, int column) const {
  return cells_[index(row)][index(column)];
}

std::size_t VirtualTerminal::parseOne(std::string_view bytes, Clock::time_point now) {
  unsigned char lead = static_cast<unsigned char>(bytes[0]);
  if (lead == 0x1B) return parseEscape(bytes);
  if (lead == 0x07) {
    bellTimes_.push_back(now);
    return 1;
  }
  if (lead == '\n') {
    lineFeed();
    return 1;
  }
  if (lead < 0x20 || lead == 0x7F || (lead >= 0x80 && glyphs_ == GlyphSet::ASCII)) {
    fault("no control byte other than the backend's own reaches the terminal",
          "byte " + std::to_string(lead) + " in " + shownBytes(bytes.substr(0, 16)));
    return 1;
  }
  return parseGlyph(bytes);
}

std::size_t VirtualTerminal::parseGlyph(std::string_view bytes) {
  unsigned char lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = 1;
  if (lead >= 0x80) {
    // The lead alone tells how many bytes to wait for, so a character cut between two sends is not
    // reported as malformed.
    std::size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (bytes.size() < needed) return 0;
    char32_t value = 0;
    length = utf8Length(bytes, value);
    if (length == 0 || isControl(value)) {
      fault("only well-formed, printable UTF-8 is sent", shownBytes(bytes.substr(0, needed)));
      // Malformed input is skipped by one byte to find the next character; a well-formed control
      // such as C2 85 is skipped whole.
      return length == 0 ? 1 : length;
    }
  }
  std::string glyph(bytes.substr(0, length));
  // An unknown glyph is reported but still placed, so the cursor moves on as a terminal's would.
  if (!isGlyph(glyph, glyphs_))
    fault("every character sent is a glyph of the code page", shownBytes(glyph));
  putGlyph(std::move(glyph));
  return length;
}

// ESC [ H, ESC [ 2 J or ESC [ row ; column H; anything else is no sequence of the backend's.
std::size_t VirtualTerminal::parseEscape(std::string_view bytes) {
  if (bytes.size() < 2) return 0;
  if (bytes[1] != '[') {
    fault("every escape sequence is a CSI sequence", shownBytes(bytes.substr(0, 8)));
    // Only the ESC is used up; the byte after it is parsed afresh.
    return 1;
  }
  std::size_t end = 2;
  while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';'))
    ++end;
  // No final byte yet: ESC [ 12; stays unparsed until the rest arrives.
  if (end >= bytes.size()) return 0;
  std::string_view parameters = bytes.substr(2, end - 2);
  std::string_view sequence = bytes.substr(0, end + 1);
  if (bytes[end] == 'J') {
    if (parameters != "2") {
      fault("the only erase sent is the whole clear", shownBytes(sequence));
    } else {
      // The clear makes every cell a known space but leaves the cursor where it is.
      for (auto& row : cells_)
        row.assign(row.size(), " ");
      wrapPending_ = false;
    }
  } else if (bytes[end] == 'H') {
    placeCursor(parameters, sequence);
  } else {
    fault("the only other sequence sent is cursor placement", shownBytes(sequence));
  }
  return end + 1;
}

void VirtualTerminal::placeCursor(std::string_view parameters, std::string_view sequence) {
  int row = 1;
  int column = 1;
  if (!parameters.empty()) {
    std::size_t semicolon = parameters.find(';');
    // Both numbers must be there, with one semicolon between them. The limit of 9 characters
    // leaves at most 7 digits for either number, so stoi cannot overflow; "12;40" gives row 12,
    // column 40. Empty parameters keep the defaults 1,1.
    if (semicolon == std::string_view::npos || semicolon == 0 ||
        semicolon + 1 >= parameters.size() ||
        parameters.find(';', semicolon + 1) != std::string_view::npos || parameters.size() > 9) {
      fault("cursor placement gives a row and a column", shownBytes(sequence));
      return;
    }
    row = std::stoi(std::string(parameters.substr(0, semicolon)));
    column = std::stoi(std::string(parameters.substr(semicolon + 1)));
  }
  // A position outside the terminal is refused, not clamped, since row_ and column_ index cells_
  // directly.
  if (row < 1 || row > size_.rows || column < 1 || column > size_.columns) {
    fault("the cursor is placed inside the terminal", shownBytes(sequence));
    return;
  }
  row_ = row;
  column_ = column;
  wrapPending_ = false;
}

// The next line's column 1, as a terminal driver that adds a carriage return delivers it; from
// the last row the terminal scrolls up one line.
void VirtualTerminal::lineFeed() {
  if (row_ < size_.rows) {
    ++row_;
  } else {
    // Dropping the top row and adding one at the bottom keeps the grid at size_.rows; the new row
    // is blank, not unknown.
    cells_.erase(cells_.begin());
    cells_.emplace_back(static_cast<std::size_t>(size_.columns), " ");
  }
  column_ = 1;
  wrapPending_ = false;
}

void VirtualTerminal::putGlyph(std::string glyph) {
  auto where = [&] { return "at " + std::to_string(row_) + "," + std::to_string(column_); };
  // The last column is already filled, so another glyph would wrap; it is reported and dropped,
  // leaving grid and cursor as they were.
  if (wrapPending_) {
    fault("no glyph makes the terminal wrap or scroll", where());
    return;
  }
  // Such a glyph still fits the terminal, so it is stored after the report: with 100 columns and a
  // model of 80, column 81 is a fault but shows the glyph.
  if (row_ > SCREEN_ROWS || column_ > modelColumns_)
    fault("no glyph lands outside the model's area", where());
  cells_[index(row_)][index(column_)] = std::move(glyph);
  if (column_ < size_.columns) {
    ++column_;
  } else {
    // The cursor stays on the last column, so filling it is no fault in itself; only a further
    // glyph is.
    wrapPending_ = true;
  }
}

}  // namespace quorlist::testing
