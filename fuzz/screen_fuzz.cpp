// The screen model under arbitrary texts and cursor moves, on 80 and on 40 columns. Every
// operation is also played on a second, plain account of the screen rules (the fit rule, the
// character rules, the wrap and its pending scroll, the line end), and the two must agree on
// every cell, the cursor, the pending wrap and the bells. On top of that, checked on the screen
// alone: the cursor never leaves the screen; row 25 never scrolls, and it changes only through
// text written while the cursor stands on it or through a clear; a pending wrap stands at
// row 24, column 1; setCursor out of range is run error 5 and changes nothing.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/run_error.h"
#include "fuzz/fuzz_check.h"
#include "output/screen.h"
#include "testing/run_error_of.h"
#include "testing/silent_backend.h"

namespace quorlist::fuzz {
namespace {

constexpr int LAST_ROW = SCREEN_ROWS;
// Bottom of the scrolling part: a line end or a wrap on this row or on LAST_ROW leaves the cursor
// here.
constexpr int LAST_SCROLLING_ROW = SCREEN_ROWS - 1;

// The screen rules, written out a second time with nothing shared with the model under test.
class ScreenRules {
 public:
  explicit ScreenRules(int columns) : columns_(columns) { clear(); }

  // The bell count is left alone, because compareWithRules holds it against the total rung since
  // the run began. A waiting scroll is dropped, not carried out.
  void clear() {
    for (auto& row : cells_)
      row.fill(' ');
    row_ = 1;
    column_ = 1;
    pending_ = false;
  }
  // False means that nothing was touched, not even the pending wrap. An accepted move forgets the
  // pending wrap without scrolling.
  bool setCursor(int row, int column) {
    if (row < 1 || row > LAST_ROW || column < 1 || column > columns_) return false;
    row_ = row;
    column_ = column;
    pending_ = false;
    return true;
  }
  void endLine() {
    // With a wrap pending at row 24, this scrolls once and the branch below scrolls again, so one
    // line end then moves the rows up by two.
    completeWrap();
    if (row_ < LAST_SCROLLING_ROW) {
      ++row_;
    } else {
      // Reached from row 24 and from row 25. From row 25 the rows above still scroll, and the
      // cursor leaves for row 24.
      scroll();
      row_ = LAST_SCROLLING_ROW;
    }
    column_ = 1;
  }
  void writeText(const std::string& s) {
    int length = static_cast<int>(s.size());
    // The fit rule: a text that would cross the right edge but fits a whole row starts on a new
    // line. On 80 columns at column 70, 11 bytes end at column 80 and stay, while 12 would reach
    // 81 and move down. Control bytes count towards the length, and a text longer than a row is
    // not moved but wraps byte by byte.
    if (column_ + length - 1 > columns_ && length <= columns_) endLine();
    for (int i = 0; i < length; ++i)
      put(static_cast<unsigned char>(s[static_cast<std::size_t>(i)]), i == length - 1);
  }

  int row() const { return row_; }
  int column() const { return column_; }
  bool pending() const { return pending_; }
  int bells() const { return bells_; }
  std::string rowBytes(int row) const {
    const auto& cells = cells_[static_cast<std::size_t>(row - 1)];
    return std::string(cells.begin(), cells.begin() + columns_);
  }

 private:
  // Copies from the top down, so each row is read before it is overwritten. The loop stops short
  // of LAST_ROW, which therefore keeps its bytes.
  void scroll() {
    for (int row = 1; row < LAST_SCROLLING_ROW; ++row)
      cells_[static_cast<std::size_t>(row - 1)] = cells_[static_cast<std::size_t>(row)];
    cells_[LAST_SCROLLING_ROW - 1].fill(' ');
  }
  // Carries out the scroll that store() put off. The cursor already stands at row 24, column 1, so
  // only the rows move.
  void completeWrap() {
    if (!pending_) return;
    pending_ = false;
    scroll();
  }
  // Puts one byte in the cell under the cursor and steps on. `last` marks the final cell of the
  // whole text, the one case in which a scroll is put off.
  void store(unsigned char code, bool last) {
    cells_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)] = code;
    if (column_ < columns_) {
      ++column_;
    } else if (row_ < LAST_SCROLLING_ROW) {
      ++row_;
      column_ = 1;
    } else {
      // Filling the last column of row 24 or row 25 ends here. On 80 columns, 80 letters from row
      // 24, column 1 leave the scroll pending; with 81 letters the 80th is not the last, so the
      // rows scroll at once and the 81st lands in the emptied row 24.
      row_ = LAST_SCROLLING_ROW;
      column_ = 1;
      if (last) {
        pending_ = true;
      } else {
        scroll();
      }
    }
  }
  void put(unsigned char code, bool last) {
    // Comes before the code is looked at, so even a bell or a cursor move as the next byte first
    // carries out the pending scroll.
    completeWrap();
    switch (code) {
      case 7:
        ++bells_;
        break;
      case 9: {
        // Worked out before the loop, since store() moves column_. Column 1 gives 8 spaces and
        // ends at column 9; column 80 gives one space, which wraps.
        int spaces = 8 - (column_ - 1) % 8;
        // Only the tab's final space may count as the text's last cell, so a tab that ends a text
        // in the bottom corner leaves a pending wrap just as a letter does.
        for (int k = 1; k <= spaces; ++k)
          store(' ', last && k == spaces);
        break;
      }
      case 10:
      // Carriage return and line feed each end a line, so the pair ends two.
      case 13:
        endLine();
        break;
      case 11:
        row_ = 1;
        column_ = 1;
        break;
      case 12:
        clear();
        break;
      case 28:
        // In the last column of row 24 or 25 the cursor stays put: this move neither scrolls nor
        // enters row 25.
        if (column_ < columns_) {
          ++column_;
        } else if (row_ < LAST_SCROLLING_ROW) {
          ++row_;
          column_ = 1;
        }
        break;
      case 29:
        if (column_ > 1) {
          --column_;
        } else if (row_ > 1) {
          --row_;
          column_ = columns_;
        }
        break;
      case 30:
        if (row_ > 1) --row_;
        break;
      case 31:
        // Moves down from rows 1 to 23 only; row 24 stays, so row 25 is not entered from above.
        if (row_ + 1 < LAST_ROW) ++row_;
        break;
      default:
        store(code, last);
        break;
    }
  }

  int columns_;
  // Sized for the wide screen in either case; on the narrow one rowBytes() hands out just the
  // first columns_ cells.
  std::array<std::array<unsigned char, WIDE_SCREEN_COLUMNS>, SCREEN_ROWS> cells_{};
  int row_ = 1;
  int column_ = 1;
  bool pending_ = false;
  int bells_ = 0;
};

// The order matters: describe() uses the value as an index into its list of names.
enum class Operation {
  WRITE_TEXT,
  WRITE_CONTROL,
  END_LINE,
  SET_CURSOR,
  SET_CURSOR_ON_SCREEN,
  CLEAR
};

// Indexed by a byte modulo 8. The two kinds of writes stand here twice, so each comes up twice as
// often as any other operation.
constexpr Operation OPERATIONS[] = {
    Operation::WRITE_TEXT, Operation::WRITE_TEXT,    Operation::WRITE_CONTROL,
    Operation::END_LINE,   Operation::SET_CURSOR,    Operation::SET_CURSOR_ON_SCREEN,
    Operation::CLEAR,      Operation::WRITE_CONTROL,
};
constexpr unsigned char CONTROL_CODES[] = {7, 9, 10, 11, 12, 13, 28, 29, 30, 31};

struct Step {
  Operation operation = Operation::CLEAR;
  std::string text;  // for the writes
  int row = 0;       // for setCursor
  int column = 0;
};

Step takeStep(InputCursor& input, int columns) {
  Step step;
  step.operation = OPERATIONS[input.takeByte() % std::size(OPERATIONS)];
  switch (step.operation) {
    case Operation::WRITE_TEXT:
      // The length byte allows up to 255 bytes, more than three rows of 80, so both the fit rule
      // and wrapping inside a text are reached.
      step.text = input.takeBytes(input.takeByte());
      break;
    case Operation::WRITE_CONTROL: {
      std::size_t count = 1 + input.takeByte() % 4;
      for (std::size_t i = 0; i < count; ++i) {
        unsigned char choice = input.takeByte();
        // Values below 200 pick a control code, such as 57, which gives index 7 and code 29;
        // values from 200 up are written as they are, mixing printable cells in between.
        step.text += static_cast<char>(choice < 200 ? CONTROL_CODES[choice % 10] : choice);
      }
      break;
    }
    case Operation::SET_CURSOR:
      // Any 16-bit values, so mostly places off the screen that must be refused.
      step.row = input.takeInt16();
      step.column = input.takeInt16();
      break;
    case Operation::SET_CURSOR_ON_SCREEN:
      step.row = 1 + input.takeByte() % SCREEN_ROWS;
      step.column = 1 + input.takeByte() % columns;
      break;
    case Operation::END_LINE:
    case Operation::CLEAR:
      break;
  }
  return step;
}

std::string describe(const Step& step, int number, int columns) {
  const char* names[] = {"writeText", "writeText (controls)",  "endLine",
                         "setCursor", "setCursor (on screen)", "clearScreen"};
  std::string shown = std::to_string(columns) + " columns, operation " + std::to_string(number) +
                      ": " + names[static_cast<int>(step.operation)];
  if (!step.text.empty()) shown += " \"" + showBytes(step.text) + "\"";
  if (step.row != 0 || step.column != 0)
    shown += " (" + std::to_string(step.row) + ", " + std::to_string(step.column) + ")";
  return shown;
}

// Runs the step on the screen; false when setCursor refused it with run error 5.
template <typename Describe>
bool applyStep(Screen& screen, const Step& step, const Describe& shown) {
  switch (step.operation) {
    case Operation::WRITE_TEXT:
    case Operation::WRITE_CONTROL:
      screen.writeText(text::fromBytes(step.text));
      return true;
    case Operation::END_LINE:
      screen.endLine();
      return true;
    case Operation::SET_CURSOR:
    case Operation::SET_CURSOR_ON_SCREEN: {
      std::optional<RunError> error =
          testing::runErrorOf([&] { screen.setCursor(step.row, step.column); });
      if (!error) return true;
      requireThat(error->errorNumber == 5 &&
                      error->positionNumber == static_cast<int>(Position::SET_CURSOR),
                  "setCursor refuses with run error 5 at its position", shown);
      return false;
    }
    case Operation::CLEAR:
      screen.clearScreen();
      return true;
  }
  return true;
}

bool applyRules(ScreenRules& rules, const Step& step) {
  switch (step.operation) {
    case Operation::WRITE_TEXT:
    case Operation::WRITE_CONTROL:
      rules.writeText(step.text);
      return true;
    case Operation::END_LINE:
      rules.endLine();
      return true;
    case Operation::SET_CURSOR:
    case Operation::SET_CURSOR_ON_SCREEN:
      return rules.setCursor(step.row, step.column);
    case Operation::CLEAR:
      rules.clear();
      return true;
  }
  return true;
}

// What holds of the screen alone, whatever the rules say in detail.
template <typename Describe>
void checkScreenAlone(const Screen& screen, const Step& step, bool accepted,
                      const std::string& rowBefore, int rowAtStart, const Describe& detail) {
  int columns = screen.columns();
  requireThat(screen.cursorRow() >= 1 && screen.cursorRow() <= SCREEN_ROWS &&
                  screen.cursorColumn() >= 1 && screen.cursorColumn() <= columns,
              "the cursor stays on the screen", detail);
  for (int row = 1; row <= SCREEN_ROWS; ++row)
    requireThat(static_cast<int>(screen.rowBytes(row).size()) == columns,
                "every row holds one byte per column", detail);
  requireThat(!screen.wrapPending() || (screen.cursorRow() == 24 && screen.cursorColumn() == 1),
              "a pending wrap stands at row 24, column 1", detail);
  bool writes =
      step.operation == Operation::WRITE_TEXT || step.operation == Operation::WRITE_CONTROL;
  bool setsCursor =
      step.operation == Operation::SET_CURSOR || step.operation == Operation::SET_CURSOR_ON_SCREEN;
  // A form feed anywhere in the text counts. Whatever follows it starts at the top and cannot wrap
  // into row 25, so that row must still be blank when the step ends.
  bool clears =
      step.operation == Operation::CLEAR || (writes && step.text.find('\x0c') != std::string::npos);
  std::string blankRow(static_cast<std::size_t>(columns), ' ');
  if (clears) {
    requireThat(screen.rowBytes(LAST_ROW) == blankRow, "a clear blanks row 25", detail);
  } else if (screen.rowBytes(LAST_ROW) != rowBefore) {
    // The row before the step decides, because a text begun on row 25 may wrap and finish on row
    // 24.
    requireThat(writes && rowAtStart == LAST_ROW,
                "row 25 changes only by text written while the cursor stands on it", detail);
  }
  if (screen.cursorRow() == LAST_ROW) {
    // A write may leave the cursor on row 25 and a refused setCursor must, but a line end or a
    // clear has to take it away.
    bool stayed = rowAtStart == LAST_ROW && (writes || (setsCursor && !accepted));
    requireThat((setsCursor && accepted && step.row == LAST_ROW) || stayed,
                "only setCursor brings the cursor to row 25", detail);
  }
}

template <typename Describe>
void compareWithRules(const Screen& screen, const ScreenRules& rules,
                      const testing::SilentBackend& backend, const Describe& shown) {
  auto where = [&](const char* what) {
    return shown() + "\n" + what + ": screen cursor (" + std::to_string(screen.cursorRow()) + ", " +
           std::to_string(screen.cursorColumn()) + ") pending " +
           std::to_string(screen.wrapPending()) + ", rules (" + std::to_string(rules.row()) + ", " +
           std::to_string(rules.column()) + ") pending " + std::to_string(rules.pending());
  };
  requireThat(screen.cursorRow() == rules.row() && screen.cursorColumn() == rules.column() &&
                  screen.wrapPending() == rules.pending(),
              "the cursor and the pending wrap follow the screen rules",
              [&] { return where("cursor"); });
  requireThat(backend.bells == rules.bells(), "every bell byte rings once",
              [&] { return where("bells"); });
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    std::string expected = rules.rowBytes(row);
    std::string actual = screen.rowBytes(row);
    requireThat(actual == expected, "every cell follows the screen rules", [&] {
      return where("cells") + "\nrow " + std::to_string(row) + " on the screen: \"" +
             showBytes(actual) + "\"\nby the rules: \"" + showBytes(expected) + "\"";
    });
  }
}

void runSteps(InputCursor& input, int columns) {
  testing::SilentBackend backend;
  Screen screen(columns, backend);
  ScreenRules rules(columns);
  // Each step takes at least one byte, so the loop ends. A step cut off by the end of the input is
  // filled with zeros: a cut SET_CURSOR becomes (0, 0), which is refused.
  for (int number = 1; !input.empty(); ++number) {
    Step step = takeStep(input, columns);
    auto shown = [&] { return describe(step, number, columns); };
    // Taken before applyStep() changes the screen; the checks below compare against these values.
    std::string rowBefore = screen.rowBytes(LAST_ROW);
    int rowAtStart = screen.cursorRow();
    int columnAtStart = screen.cursorColumn();
    bool pendingAtStart = screen.wrapPending();
    bool accepted = applyStep(screen, step, shown);
    bool rulesAccept = applyRules(rules, step);
    requireThat(accepted == rulesAccept, "setCursor refuses exactly the places off the screen",
                shown);
    if (!accepted) {
      requireThat(screen.cursorRow() == rowAtStart && screen.cursorColumn() == columnAtStart &&
                      screen.wrapPending() == pendingAtStart,
                  "a refused setCursor leaves the cursor", shown);
    }
    checkScreenAlone(screen, step, accepted, rowBefore, rowAtStart, shown);
    compareWithRules(screen, rules, backend, shown);
  }
}

}  // namespace
}  // namespace quorlist::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorlist::fuzz;
  InputCursor input(data, size);
  // An odd first byte chooses the narrow screen. Empty input reads as 0, which gives the wide
  // screen and no steps.
  int columns =
      (input.takeByte() & 1) != 0 ? quorlist::NARROW_SCREEN_COLUMNS : quorlist::WIDE_SCREEN_COLUMNS;
  runSteps(input, columns);
  return 0;
}
