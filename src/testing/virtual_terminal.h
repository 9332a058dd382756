// A terminal that understands exactly what the terminal backend may send, for the tests and the
// fuzz target of the backend: cursor placement (ESC [ row ; column H, ESC [ H), the clear
// (ESC [ 2 J), the bell, the line feed (to the next line's column 1, scrolling from the last
// row) and the glyphs of the code page (printable ASCII in the fallback, one of
// the code page's UTF-8 encodings otherwise). Every other byte a real terminal would act on, any
// glyph that would make the terminal wrap or scroll, and any glyph outside the screen model's
// area breaks a rule and is reported to the fault handler, which a unit test turns into a failed
// check and a fuzz target into a stop. A sequence cut between two sends waits for the rest.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "output/terminal_backend.h"

namespace quorlist::testing {

// What a cell holds when the terminal cannot know: it was there before the run, or the
// terminal grew since the last clear. No glyph reads like this.
inline const std::string UNKNOWN_CELL = "<unknown>";

// The glyph the backend sends for character code `code`.
std::string glyphOf(unsigned char code, GlyphSet glyphs);
// Whether `bytes` are exactly one well-formed, shortest-form UTF-8 character that is no C0 or
// C1 control.
bool isOnePrintableCharacter(std::string_view bytes);

class VirtualTerminal {
 public:
  using Clock = TerminalDevice::Clock;
  // `rule` names the broken promise; `detail` shows where and what.
  using FaultHandler = std::function<void(const char* rule, const std::string& detail)>;

  // A terminal of `size` with every cell unknown and the cursor at 1,1, shown by a backend
  // whose screen model is `modelColumns` wide.
  VirtualTerminal(TerminalSize size, GlyphSet glyphs, int modelColumns, FaultHandler onFault);

  // The terminal changes size, as a window does: the cells that still fit stay, new ones are
  // unknown, the cursor is kept within the new size.
  void resize(TerminalSize size);
  // Reads what the backend sent at `now`.
  void feed(std::string_view bytes, Clock::time_point now = {});

  // The glyph shown at 1-based `row`, `column`, or UNKNOWN_CELL.
  const std::string& cell(int row, int column) const;
  int row() const { return row_; }
  int column() const { return column_; }
  // A glyph filled the last column and the cursor has not moved since.
  bool wrapPending() const { return wrapPending_; }
  // Bytes of a sequence that a later send must complete.
  bool midSequence() const { return !unparsed_.empty(); }
  const std::string& unparsed() const { return unparsed_; }
  int bells() const { return static_cast<int>(bellTimes_.size()); }
  const std::vector<Clock::time_point>& bellTimes() const { return bellTimes_; }

 private:
  std::size_t parseOne(std::string_view bytes, Clock::time_point now);
  std::size_t parseGlyph(std::string_view bytes);
  std::size_t parseEscape(std::string_view bytes);
  void placeCursor(std::string_view parameters, std::string_view sequence);
  void putGlyph(std::string glyph);
  void lineFeed();
  void fault(const char* rule, const std::string& detail) const { onFault_(rule, detail); }

  GlyphSet glyphs_;
  int modelColumns_;
  FaultHandler onFault_;
  TerminalSize size_{0, 0};
  std::vector<std::vector<std::string>> cells_;
  int row_ = 1;
  int column_ = 1;
  bool wrapPending_ = false;
  std::string unparsed_;
  std::vector<Clock::time_point> bellTimes_;
};

}  // namespace quorlist::testing
