// The terminal backend under arbitrary screen content, terminal sizes that change between
// operations, both glyph sets and both screen widths. Everything the backend sends is parsed
// back as a terminal would read it and must be nothing but the backend's own sequences (cursor
// placement ESC [ row ; column H, ESC [ H, the clear ESC [ 2 J, the bell) and glyphs: printable
// ASCII in the fallback, and in UTF-8 one of the code page's glyph encodings, so no C0 or C1
// control (0x9B included, and no UTF-8 encoded U+0080 to U+009F) ever reaches the terminal,
// whatever bytes a caller typed. The parsed terminal is also held to the screen: after every
// operation it shows the glyph of every visible cell with the cursor where the model's stands,
// no glyph lands outside the model's area or where the terminal would wrap or scroll, and the
// bells come once per bell byte, a tone's length apart.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "output/cp437.h"
#include "output/screen.h"
#include "output/terminal_backend.h"

namespace quorlist::fuzz {
namespace {

using Clock = TerminalDevice::Clock;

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

// A cell whose content the terminal does not know (it grew); no glyph has this number.
constexpr int UNKNOWN_CELL = -1;
constexpr unsigned char BLANK_CODE = ' ';

// Decodes one UTF-8 character from `bytes` at `at`; 0 when the bytes there are no well-formed,
// shortest-form encoding of a scalar value.
std::size_t utf8Length(std::string_view bytes, std::size_t at, char32_t& value) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
  unsigned char lead = byte(0);
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || at + length > bytes.size()) return 0;
  value = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < SMALLEST[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  return length;
}

bool isControl(char32_t value) {
  return value < 0x20 || (value >= 0x7F && value <= 0x9F);
}

std::string glyphOf(unsigned char code, GlyphSet glyphs) {
  if (glyphs == GlyphSet::UTF8) return std::string(cp437Utf8(code));
  return std::string(1, cp437Ascii(code));
}

// The glyph tables themselves: every glyph is one printable character.
void checkGlyphTables() {
  static bool checked = false;
  if (checked) return;
  checked = true;
  for (int code = 0; code < 256; ++code) {
    auto shown = [&] { return "code " + std::to_string(code); };
    std::string utf8 = glyphOf(static_cast<unsigned char>(code), GlyphSet::UTF8);
    char32_t value = 0;
    requireThat(!utf8.empty() && utf8Length(utf8, 0, value) == utf8.size() && !isControl(value),
                "every UTF-8 glyph is one printable character", shown);
    char ascii = cp437Ascii(static_cast<unsigned char>(code));
    requireThat(ascii >= 32 && ascii <= 126, "every ASCII likeness is printable", shown);
  }
}

// A terminal that understands exactly what the backend may send, and fails on anything else.
class ParsedTerminal {
 public:
  // Cells hold the lowest code whose glyph is shown there, so that codes with the same glyph
  // compare equal.
  ParsedTerminal(GlyphSet glyphs, int modelColumns)
      : glyphs_(glyphs), modelColumns_(modelColumns), glyphNumbers_(glyphNumbersFor(glyphs)) {
    for (int code = 0; code < 256; ++code)
      cellFor_[static_cast<std::size_t>(code)] =
          glyphNumbers_.at(glyphOf(static_cast<unsigned char>(code), glyphs));
  }

  // The cell number that the glyph of `code` leaves in the terminal.
  int cellFor(unsigned char code) const { return cellFor_[code]; }

  void resize(TerminalSize size) {
    std::vector<std::vector<int>> cells(
        static_cast<std::size_t>(size.rows),
        std::vector<int>(static_cast<std::size_t>(size.columns), UNKNOWN_CELL));
    for (int row = 1; row <= std::min(size.rows, size_.rows); ++row)
      for (int column = 1; column <= std::min(size.columns, size_.columns); ++column)
        cells[index(row)][index(column)] = cell(row, column);
    cells_ = std::move(cells);
    size_ = size;
    row_ = std::min(row_, size.rows);
    column_ = std::min(column_, size.columns);
    wrapPending_ = false;
  }

  // Takes what the backend sent; a sequence may continue in the next send.
  void take(std::string_view bytes, Clock::time_point now) {
    unparsed_ += bytes;
    std::size_t at = 0;
    while (at < unparsed_.size()) {
      std::size_t used = parseOne(std::string_view(unparsed_).substr(at), now);
      if (used == 0) break;  // an incomplete sequence: wait for more
      at += used;
    }
    unparsed_.erase(0, at);
  }

  bool midSequence() const { return !unparsed_.empty(); }
  std::string unparsed() const { return unparsed_; }
  int bells() const { return static_cast<int>(bellTimes_.size()); }
  const std::vector<Clock::time_point>& bellTimes() const { return bellTimes_; }
  int row() const { return row_; }
  int column() const { return column_; }
  bool wrapPending() const { return wrapPending_; }
  int cell(int row, int column) const { return cells_[index(row)][index(column)]; }

 private:
  static std::size_t index(int oneBased) { return static_cast<std::size_t>(oneBased - 1); }

  static const std::map<std::string, int>& glyphNumbersFor(GlyphSet glyphs) {
    static const auto numbers = [] {
      std::array<std::map<std::string, int>, 2> sets;
      for (int set = 0; set < 2; ++set) {
        for (int code = 255; code >= 0; --code) {
          GlyphSet glyphSet = set == 0 ? GlyphSet::UTF8 : GlyphSet::ASCII;
          sets[static_cast<std::size_t>(set)][glyphOf(static_cast<unsigned char>(code), glyphSet)] =
              code;
        }
      }
      return sets;
    }();
    return numbers[glyphs == GlyphSet::UTF8 ? 0 : 1];
  }

  std::size_t parseOne(std::string_view s, Clock::time_point now) {
    unsigned char lead = static_cast<unsigned char>(s[0]);
    if (lead == 0x1B) return parseEscape(s);
    if (lead == 0x07) {
      bellTimes_.push_back(now);
      return 1;
    }
    requireThat(lead >= 0x20 && lead != 0x7F && (lead < 0x80 || glyphs_ == GlyphSet::UTF8),
                "no control byte other than the backend's own reaches the terminal",
                [&] { return "byte " + std::to_string(lead) + " in \"" + showBytes(s) + "\""; });
    std::size_t length = 1;
    if (lead >= 0x80) {
      std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      if (s.size() < need) return 0;
      char32_t value = 0;
      length = utf8Length(s, 0, value);
      requireThat(length != 0 && !isControl(value), "only well-formed, printable UTF-8 is sent",
                  [&] { return "\"" + showBytes(s.substr(0, need)) + "\""; });
    }
    std::string glyph(s.substr(0, length));
    auto known = glyphNumbers_.find(glyph);
    requireThat(known != glyphNumbers_.end(), "every character sent is a glyph of the code page",
                [&] { return "\"" + showBytes(glyph) + "\""; });
    putGlyph(known->second);
    return length;
  }

  // ESC [ H, ESC [ 2 J or ESC [ row ; column H; anything else is no sequence of the backend's.
  std::size_t parseEscape(std::string_view s) {
    std::size_t end = 1;
    if (s.size() < 2) return 0;
    requireThat(s[1] == '[', "every escape sequence is a CSI sequence",
                [&] { return "\"" + showBytes(s.substr(0, 8)) + "\""; });
    for (end = 2; end < s.size() && ((s[end] >= '0' && s[end] <= '9') || s[end] == ';'); ++end) {
    }
    if (end >= s.size()) return 0;
    std::string_view parameters = s.substr(2, end - 2);
    char final = s[end];
    auto shown = [&] { return "\"" + showBytes(s.substr(0, end + 1)) + "\""; };
    if (final == 'J') {
      requireThat(parameters == "2", "the only erase sent is the whole clear", shown);
      for (auto& row : cells_)
        for (auto& cell : row)
          cell = cellFor(BLANK_CODE);
      wrapPending_ = false;
    } else {
      requireThat(final == 'H', "the only other sequence sent is cursor placement", shown);
      placeCursor(parameters, shown);
    }
    return end + 1;
  }

  template <typename Describe>
  void placeCursor(std::string_view parameters, const Describe& shown) {
    int row = 1;
    int column = 1;
    if (!parameters.empty()) {
      std::size_t semicolon = parameters.find(';');
      requireThat(semicolon != std::string_view::npos && semicolon > 0 &&
                      semicolon + 1 < parameters.size() &&
                      parameters.find(';', semicolon + 1) == std::string_view::npos &&
                      parameters.size() <= 9,
                  "cursor placement gives a row and a column", shown);
      row = std::stoi(std::string(parameters.substr(0, semicolon)));
      column = std::stoi(std::string(parameters.substr(semicolon + 1)));
    }
    requireThat(row >= 1 && row <= size_.rows && column >= 1 && column <= size_.columns,
                "the cursor is placed inside the terminal", shown);
    row_ = row;
    column_ = column;
    wrapPending_ = false;
  }

  void putGlyph(int glyph) {
    requireThat(!wrapPending_, "no glyph makes the terminal wrap or scroll");
    requireThat(row_ <= SCREEN_ROWS && column_ <= modelColumns_,
                "no glyph lands outside the model's area",
                [&] { return "at " + std::to_string(row_) + ", " + std::to_string(column_); });
    cells_[index(row_)][index(column_)] = glyph;
    if (column_ < size_.columns) {
      ++column_;
    } else {
      wrapPending_ = true;
    }
  }

  GlyphSet glyphs_;
  int modelColumns_;
  const std::map<std::string, int>& glyphNumbers_;
  std::array<int, 256> cellFor_{};
  TerminalSize size_{0, 0};
  std::vector<std::vector<int>> cells_;
  int row_ = 1;
  int column_ = 1;
  bool wrapPending_ = false;
  std::string unparsed_;
  std::vector<Clock::time_point> bellTimes_;
};

struct TerminalState {
  ParsedTerminal parsed;
  SizeChoice size;
  Clock::time_point now{};
};

class ParsingDevice : public TerminalDevice {
 public:
  explicit ParsingDevice(TerminalState& state) : state_(state) {}
  void send(std::string_view bytes) override { state_.parsed.take(bytes, state_.now); }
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

void checkShown(const TerminalState& state, const Screen& screen, int number) {
  const ParsedTerminal& parsed = state.parsed;
  auto shown = [&] { return "after operation " + std::to_string(number); };
  requireThat(!parsed.midSequence(), "every send ends on a whole sequence",
              [&] { return shown() + ": \"" + showBytes(parsed.unparsed()) + "\" left"; });
  TerminalSize actual = state.size.actual;
  int rows = std::min(SCREEN_ROWS, actual.rows);
  int columns = std::min(screen.columns(), actual.columns);
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      requireThat(parsed.cell(row, column) == parsed.cellFor(screen.cell(row, column)),
                  "the terminal shows the glyph of every visible cell", [&] {
                    return shown() + ", row " + std::to_string(row) + ", column " +
                           std::to_string(column) + ": the glyph of code " +
                           std::to_string(parsed.cell(row, column)) + " for code " +
                           std::to_string(screen.cell(row, column));
                  });
    }
  }
  requireThat(
      parsed.row() == std::min(screen.cursorRow(), rows) &&
          parsed.column() == std::min(screen.cursorColumn(), columns) && !parsed.wrapPending(),
      "the terminal's cursor stands where the model's does", [&] {
        return shown() + ": terminal (" + std::to_string(parsed.row()) + ", " +
               std::to_string(parsed.column()) + "), model (" + std::to_string(screen.cursorRow()) +
               ", " + std::to_string(screen.cursorColumn()) + ")";
      });
}

void checkBells(const TerminalState& state, int bellBytes) {
  const auto& times = state.parsed.bellTimes();
  requireThat(static_cast<int>(times.size()) == bellBytes, "every bell byte rings once", [&] {
    return std::to_string(times.size()) + " bells for " + std::to_string(bellBytes) + " bytes";
  });
  for (std::size_t i = 1; i < times.size(); ++i)
    requireThat(times[i] - times[i - 1] >= BELL_TONE_LENGTH, "a bell waits for the one before");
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
  TerminalState state{ParsedTerminal(glyphs, columns), size};
  state.parsed.resize(size.actual);
  TerminalBackend backend(std::make_unique<ParsingDevice>(state), glyphs);
  Screen screen(columns, backend);
  int bellBytes = 0;
  for (int number = 1; !input.empty(); ++number) {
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
        // The terminal changes size; the backend sees it at the next operation.
        state.size = SIZE_CHOICES[input.takeByte() % std::size(SIZE_CHOICES)];
        state.parsed.resize(state.size.actual);
        screen.endLine();
        break;
      case Operation::TIME_PASSES:
        state.now += std::chrono::milliseconds(10 * input.takeByte());
        continue;
    }
    checkShown(state, screen, number);
  }
  backend.finish();
  checkBells(state, bellBytes);
}

}  // namespace
}  // namespace quorlist::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quorlist::fuzz::InputCursor input(data, size);
  quorlist::fuzz::runSteps(input);
  return 0;
}
