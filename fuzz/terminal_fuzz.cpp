// The terminal backend under arbitrary screen content, terminal sizes that change between
// operations, both glyph sets and both screen widths. Everything the backend sends is parsed
// back as a terminal would read it and must be nothing but the backend's own sequences (cursor
// placement ESC [ row ; column H, ESC [ H, the clear ESC [ 2 J, the bell) and glyphs: printable
// ASCII in the fallback, and in UTF-8 one of the code page's glyph encodings, so no C0 or C1
// control (0x9B included, and no UTF-8 encoded U+0080 to U+009F) ever reaches the terminal,
// whatever bytes a caller typed. The parsed terminal is also held to the screen: after every
// frame it shows the glyph of every visible cell with the cursor where the model's stands, and
// at the end the same cells with the cursor at the start of the line below the lowest row that
// shows anything (scrolled up a line past the terminal's last row); no glyph lands outside the
// model's area or where the terminal would wrap or scroll, and the bells ring a tone's length apart
// or more, a bell within a tone joining it.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "output/cp437.h"
#include "output/screen.h"
#include "output/terminal_backend.h"
#include "testing/virtual_terminal.h"

namespace quorlist::fuzz {
namespace {

using Clock = TerminalDevice::Clock;
using testing::glyphOf;

// What the device reports, and the terminal that is really there behind it: a terminal that
// cannot tell its size is taken to be the 25 by 80 screen the backend then assumes.
struct SizeChoice {
  TerminalSize reported;
  TerminalSize actual;
};

constexpr SizeChoice SIZE_CHOICES[] = {
    {{25, 80}, {25, 80}}, {{24, 80}, {24, 80}}, {{25, 40}, {25, 40}},   {{30, 100}, {30, 100}},
    {{10, 20}, {10, 20}}, {{1, 1}, {1, 1}},     {{0, 0}, {25, 80}},     {{25, 79}, {25, 79}},
    {{26, 81}, {26, 81}}, {{0, 132}, {25, 80}}, {{60, 200}, {60, 200}},
};

// The glyph tables themselves: every glyph is one printable character.
void checkGlyphTables() {
  static bool checked = false;
  if (checked) return;
  checked = true;
  for (int code = 0; code < 256; ++code) {
    auto shown = [&] { return "code " + std::to_string(code); };
    std::string utf8 = glyphOf(static_cast<unsigned char>(code), GlyphSet::UTF8);
    requireThat(testing::isOnePrintableCharacter(utf8),
                "every UTF-8 glyph is one printable character", shown);
    char ascii = cp437Ascii(static_cast<unsigned char>(code));
    requireThat(ascii >= 32 && ascii <= 126, "every ASCII likeness is printable", shown);
  }
}

[[noreturn]] void stopAtFault(const char* rule, const std::string& detail) {
  failProperty(rule, detail);
}

struct TerminalState {
  testing::VirtualTerminal parsed;
  SizeChoice size;
  std::array<std::string, 256> glyphs;  // the glyph of each character code
  Clock::time_point now{};
  // Whether the operation's last write was a frame of the model as the operation left it, not
  // the frame a bell sends ahead of itself.
  bool showsOperationsEnd = false;
  bool resized = false;
};

std::array<std::string, 256> glyphTable(GlyphSet glyphs) {
  std::array<std::string, 256> table;
  for (int code = 0; code < 256; ++code)
    table[static_cast<std::size_t>(code)] = glyphOf(static_cast<unsigned char>(code), glyphs);
  return table;
}

class ParsingDevice : public TerminalDevice {
 public:
  explicit ParsingDevice(TerminalState& state) : state_(state) {}
  std::size_t send(std::string_view bytes) override {
    state_.parsed.feed(bytes, state_.now);
    state_.showsOperationsEnd = !bytes.empty() && bytes.back() != '\a';
    return bytes.size();
  }
  bool waitForRoom(Clock::time_point) override { return true; }
  bool lost() const override { return false; }
  bool resized() override { return std::exchange(state_.resized, false); }
  TerminalSize size() override { return state_.size.reported; }
  Clock::time_point now() override { return state_.now; }
  void sleepUntil(Clock::time_point moment) override {
    if (moment > state_.now) state_.now = moment;
  }

 private:
  TerminalState& state_;
};

enum class Operation { WRITE_TEXT, SET_CURSOR, END_LINE, CLEAR, RESIZE, TIME_PASSES };

constexpr Operation OPERATIONS[] = {
    Operation::WRITE_TEXT, Operation::WRITE_TEXT, Operation::WRITE_TEXT, Operation::SET_CURSOR,
    Operation::END_LINE,   Operation::CLEAR,      Operation::RESIZE,     Operation::TIME_PASSES,
};

// The terminal shows the glyph of every visible cell of the model, `scrolled` rows up, with its
// cursor at `cursor` (row, column).
void checkCells(const TerminalState& state, const Screen& screen, int number, int scrolled,
                std::pair<int, int> cursor) {
  const testing::VirtualTerminal& parsed = state.parsed;
  auto shown = [&] { return "after operation " + std::to_string(number); };
  requireThat(!parsed.midSequence(), "every send ends on a whole sequence",
              [&] { return shown() + ": \"" + showBytes(parsed.unparsed()) + "\" left"; });
  TerminalSize actual = state.size.actual;
  int rows = std::min(SCREEN_ROWS, actual.rows);
  int columns = std::min(screen.columns(), actual.columns);
  for (int row = 1; row + scrolled <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      unsigned char code = screen.cell(row + scrolled, column);
      requireThat(parsed.cell(row, column) == state.glyphs[code],
                  "the terminal shows the glyph of every visible cell", [&] {
                    return shown() + ", row " + std::to_string(row) + ", column " +
                           std::to_string(column) + ": \"" + showBytes(parsed.cell(row, column)) +
                           "\" for code " + std::to_string(code);
                  });
    }
  }
  requireThat(
      parsed.row() == cursor.first && parsed.column() == cursor.second && !parsed.wrapPending(),
      "the terminal's cursor stands where it should", [&] {
        return shown() + ": terminal (" + std::to_string(parsed.row()) + ", " +
               std::to_string(parsed.column()) + "), expected (" + std::to_string(cursor.first) +
               ", " + std::to_string(cursor.second) + "), model (" +
               std::to_string(screen.cursorRow()) + ", " + std::to_string(screen.cursorColumn()) +
               ")";
      });
}

// After a frame: the cursor where the model's stands.
void checkShown(const TerminalState& state, const Screen& screen, int number) {
  TerminalSize actual = state.size.actual;
  checkCells(state, screen, number, 0,
             {std::min(screen.cursorRow(), std::min(SCREEN_ROWS, actual.rows)),
              std::min(screen.cursorColumn(), std::min(screen.columns(), actual.columns))});
}

// At the end: the cursor at the start of the line below the lowest row that shows a glyph other
// than a blank, the terminal scrolled up a line where that is past its last row.
void checkShownAtEnd(const TerminalState& state, const Screen& screen) {
  TerminalSize actual = state.size.actual;
  int lowest = 0;
  for (int row = 1; row <= std::min(SCREEN_ROWS, actual.rows); ++row)
    for (int column = 1; column <= std::min(screen.columns(), actual.columns); ++column)
      if (state.glyphs[screen.cell(row, column)] != state.glyphs[' ']) lowest = row;
  int scrolled = lowest == actual.rows ? 1 : 0;
  checkCells(state, screen, 0, scrolled, {lowest + 1 - scrolled, 1});
}

void checkBells(const TerminalState& state, int bellBytes) {
  const auto& times = state.parsed.bellTimes();
  requireThat(static_cast<int>(times.size()) <= bellBytes && (times.empty() == (bellBytes == 0)),
              "bells ring, joining a tone that sounds", [&] {
                return std::to_string(times.size()) + " bells for " + std::to_string(bellBytes) +
                       " bytes";
              });
  for (std::size_t i = 1; i < times.size(); ++i)
    requireThat(times[i] - times[i - 1] >= BELL_TONE_LENGTH, "a new tone only after the last");
  if (!times.empty())
    requireThat(state.now >= times.back() + BELL_TONE_LENGTH,
                "the run does not end while a tone sounds");
}

void runSteps(InputCursor& input) {
  checkGlyphTables();
  unsigned char switches = input.takeByte();
  GlyphSet glyphs = (switches & 1) != 0 ? GlyphSet::ASCII : GlyphSet::UTF8;
  int columns = (switches & 2) != 0 ? NARROW_SCREEN_COLUMNS : WIDE_SCREEN_COLUMNS;
  SizeChoice size = SIZE_CHOICES[input.takeByte() % std::size(SIZE_CHOICES)];
  TerminalState state{testing::VirtualTerminal(size.actual, glyphs, columns, stopAtFault), size,
                      glyphTable(glyphs)};
  TerminalBackend backend(std::make_unique<ParsingDevice>(state), glyphs);
  Screen screen(columns, backend);
  int bellBytes = 0;
  bool shown = false;
  for (int number = 1; !input.empty(); ++number) {
    state.showsOperationsEnd = false;
    switch (OPERATIONS[input.takeByte() % std::size(OPERATIONS)]) {
      case Operation::WRITE_TEXT: {
        std::string bytes = input.takeBytes(input.takeByte());
        bellBytes += static_cast<int>(std::count(bytes.begin(), bytes.end(), '\x07'));
        screen.writeText(text::fromBytes(bytes));
        break;
      }
      case Operation::SET_CURSOR: {
        int row = 1 + input.takeByte() % SCREEN_ROWS;
        screen.setCursor(row, 1 + input.takeByte() % columns);
        break;
      }
      case Operation::END_LINE:
        screen.endLine();
        break;
      case Operation::CLEAR:
        screen.clearScreen();
        break;
      case Operation::RESIZE:
        // The terminal changes size; the backend sees it at its next frame.
        state.size = SIZE_CHOICES[input.takeByte() % std::size(SIZE_CHOICES)];
        state.parsed.resize(state.size.actual);
        state.resized = true;
        screen.endLine();
        break;
      case Operation::TIME_PASSES:
        state.now += std::chrono::milliseconds(10 * input.takeByte());
        continue;
    }
    shown = true;
    if (state.showsOperationsEnd) checkShown(state, screen, number);
  }
  backend.finish(screen);
  if (shown) checkShownAtEnd(state, screen);
  checkBells(state, bellBytes);
}

}  // namespace
}  // namespace quorlist::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quorlist::fuzz::InputCursor input(data, size);
  quorlist::fuzz::runSteps(input);
  return 0;
}
