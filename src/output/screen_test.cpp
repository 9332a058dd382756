#include "output/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "core/run_error.h"
#include "testing/catch_run_error.h"
#include "testing/screen_rows.h"
#include "testing/silent_backend.h"
#include "testing/texts.h"

namespace quorlist {
namespace {

using testing::SilentBackend;
using testing::textOf;
using testing::trimmedRow;

struct Place {
  int row;
  int column;
};

class ScreenModel : public ::testing::Test {
 protected:
  std::string row(int r) const { return trimmedRow(screen, r); }
  Place cursor() const { return Place{screen.cursorRow(), screen.cursorColumn()}; }
  void expectCursor(Place expected, const std::string& what) const {
    EXPECT_EQ(screen.cursorRow(), expected.row) << what;
    EXPECT_EQ(screen.cursorColumn(), expected.column) << what;
  }
  // The fit rule still applies after the cursor is placed: bytes that would run past the row, yet
  // fit on one of their own, land on row r + 1 instead.
  void writeAt(int r, int c, const std::string& bytes) {
    screen.setCursor(r, c);
    screen.writeText(textOf(bytes));
  }
  // Row r gets the letter 'A' + r - 1 in column 1, so that a scroll shows as shifted letters.
  void labelRows() {
    // '@' is 64, so row 1 gets 65, 'A', row 24 gets 'X' and row 25 gets 'Y'. The cursor ends at
    // row 25, column 2, so a test places it again before writing.
    for (int r = 1; r <= SCREEN_ROWS; ++r)
      writeAt(r, 1, std::string(1, static_cast<char>('@' + r)));
  }
  // After `scrolls` scrolls of rows 1 to 24, the labels of rows 1 to 23 that are left, and row
  // 25 unchanged (the tests write over row 24's label).
  void expectLabelsScrolled(int scrolls, const std::string& what) const {
    // With two scrolls the loop checks rows 1 to 21, and row 21 must hold '@' + 23, 'W'.
    for (int r = 1; r + scrolls <= 23; ++r)
      EXPECT_EQ(screen.cell(r, 1), '@' + r + scrolls) << what << ", row " << r;
    EXPECT_EQ(screen.cell(25, 1), 'Y') << what;
  }

  // Declared before the screen, which keeps a reference to it: members are built in this order and
  // destroyed in reverse.
  SilentBackend backend;
  Screen screen{WIDE_SCREEN_COLUMNS, backend};
};

TEST_F(ScreenModel, StartsBlankWithTheCursorHome) {
  for (int r = 1; r <= SCREEN_ROWS; ++r)
    EXPECT_EQ(screen.rowBytes(r), std::string(80, ' '));
  expectCursor({1, 1}, "new screen");
}

TEST_F(ScreenModel, FitRuleCountsEveryByteAndUsesTheCursorColumn) {
  struct Case {
    int columns;
    int startColumn;
    std::string bytes;
    Place first;  // where the first byte landed
    Place after;
  } cases[] = {
      {80, 65, std::string(16, 'x'), {3, 65}, {4, 1}},
      {80, 66, std::string(16, 'x'), {4, 1}, {4, 17}},
      {80, 1, std::string(80, 'x'), {3, 1}, {4, 1}},
      {80, 2, std::string(80, 'x'), {4, 1}, {5, 1}},
      {80, 10, std::string(81, 'x'), {3, 10}, {4, 11}},  // longer than a row: wraps in place
      {80, 70, std::string(1, 'x').append(10, '\a'), {3, 70}, {3, 71}},
      {80, 70, std::string(1, 'x').append(11, '\a'), {4, 1}, {4, 2}},
      {40, 25, std::string(16, 'x'), {3, 25}, {4, 1}},
      {40, 26, std::string(16, 'x'), {4, 1}, {4, 17}},
      {40, 30, std::string(41, 'x'), {3, 30}, {4, 31}},
  };
  // Sixteen bytes from column 65 end at 65 + 16 - 1 = 80 and stay; from 66 they would end at 81
  // and move down. The bells store nothing but count: 11 bytes from column 70 end at 80, 12 do not
  // fit. The 81 bytes from column 10 put 71 on row 3 and 10 on row 4, leaving the cursor at column
  // 11.
  for (const Case& c : cases) {
    SilentBackend quiet;
    Screen s(c.columns, quiet);
    s.setCursor(3, c.startColumn);
    s.writeText(textOf(c.bytes));
    std::string what = std::to_string(c.bytes.size()) + " bytes from column " +
                       std::to_string(c.startColumn) + " of " + std::to_string(c.columns);
    // The cell alone does not settle where the text began: 80 bytes wrapped from column 2 would
    // also put an x at row 4, column 1, but would leave the cursor at row 4, column 2 instead of
    // row 5, column 1.
    EXPECT_EQ(s.cell(c.first.row, c.first.column), 'x') << what;
    EXPECT_EQ(s.cursorRow(), c.after.row) << what;
    EXPECT_EQ(s.cursorColumn(), c.after.column) << what;
  }
}

TEST_F(ScreenModel, EmptyTextChangesNothing) {
  screen.setCursor(7, 80);
  screen.writeText("");
  expectCursor({7, 80}, "empty text at the last column");
}

TEST_F(ScreenModel, CursorCodesMoveWithoutWriting) {
  struct Case {
    int code;
    Place start;
    Place after;
    int scrolls;
  } cases[] = {
      {7, {1, 1}, {1, 1}, 0},      {7, {9, 40}, {9, 40}, 0},   {10, {3, 5}, {4, 1}, 0},
      {13, {3, 5}, {4, 1}, 0},     {10, {23, 9}, {24, 1}, 0},  {10, {24, 9}, {24, 1}, 1},
      {13, {25, 9}, {24, 1}, 1},   {11, {10, 10}, {1, 1}, 0},  {28, {3, 5}, {3, 6}, 0},
      {28, {3, 80}, {4, 1}, 0},    {28, {23, 80}, {24, 1}, 0}, {28, {24, 80}, {24, 80}, 0},
      {28, {25, 80}, {25, 80}, 0}, {29, {3, 5}, {3, 4}, 0},    {29, {3, 1}, {2, 80}, 0},
      {29, {1, 1}, {1, 1}, 0},     {29, {25, 1}, {24, 80}, 0}, {30, {3, 5}, {2, 5}, 0},
      {30, {1, 5}, {1, 5}, 0},     {30, {25, 3}, {24, 3}, 0},  {31, {3, 5}, {4, 5}, 0},
      {31, {23, 5}, {24, 5}, 0},   {31, {24, 5}, {24, 5}, 0},  {31, {25, 5}, {25, 5}, 0},
  };
  for (const Case& c : cases) {
    SilentBackend quiet;
    Screen s(WIDE_SCREEN_COLUMNS, quiet);
    for (int r = 1; r <= SCREEN_ROWS; ++r) {
      s.setCursor(r, 1);
      s.writeText(textOf(std::string(1, static_cast<char>('@' + r))));
    }
    s.setCursor(c.start.row, c.start.column);
    // A single byte fits even at column 80, since 80 + 1 - 1 is 80, so the fit rule never moves
    // the cursor before the code acts.
    s.writeText(textOf(std::string(1, static_cast<char>(c.code))));
    std::string what = "code " + std::to_string(c.code) + " at " + std::to_string(c.start.row) +
                       "," + std::to_string(c.start.column);
    EXPECT_EQ(s.cursorRow(), c.after.row) << what;
    EXPECT_EQ(s.cursorColumn(), c.after.column) << what;
    // These codes store nothing, so row 24's label survives and the bound is 24 here. After one
    // scroll row 23 must hold 'X'.
    for (int r = 1; r + c.scrolls <= 24; ++r)
      EXPECT_EQ(trimmedRow(s, r), std::string(1, static_cast<char>('@' + r + c.scrolls)))
          << what << ", row " << r;
    EXPECT_EQ(trimmedRow(s, 25), "Y") << what;
    EXPECT_EQ(quiet.bells, c.code == 7 ? 1 : 0) << what;
  }
}

TEST_F(ScreenModel, EveryOtherCodeIsStoredAsItsGlyph) {
  for (int code : {0, 1, 6, 8, 14, 26, 27, 32, 65, 127, 128, 155, 255}) {
    // Column 79 leaves room for one glyph before the last column, so the byte takes the bulk path
    // of storeGlyphRun. A code wrongly treated as a control there would not be stored.
    screen.setCursor(6, 79);
    screen.writeText(textOf(std::string(1, static_cast<char>(code))));
    EXPECT_EQ(screen.cell(6, 79), code);
    expectCursor({6, 80}, "code " + std::to_string(code));
  }
}

TEST_F(ScreenModel, TabWritesSpacesToTheNextStop) {
  struct Case {
    int startColumn;
    int spaces;
    Place after;
  } cases[] = {{1, 8, {3, 9}},   {8, 1, {3, 9}},  {9, 8, {3, 17}}, {12, 5, {3, 17}},
               {72, 1, {3, 73}}, {73, 8, {4, 1}}, {80, 1, {4, 1}}};
  // From column 12 the tab writes 8 - 11 % 8 = 5 spaces, columns 12 to 16. From 73 it writes 8,
  // fills column 80 and wraps. The fit rule counts the tab as one byte, so it starts in place.
  for (const Case& c : cases) {
    writeAt(3, 1, std::string(80, 'x'));
    writeAt(3, c.startColumn, "\t");
    std::string expected(80, 'x');
    expected.replace(static_cast<std::size_t>(c.startColumn - 1),
                     static_cast<std::size_t>(c.spaces), static_cast<std::size_t>(c.spaces), ' ');
    std::string what = "tab from column " + std::to_string(c.startColumn);
    EXPECT_EQ(screen.rowBytes(3), expected) << what;
    expectCursor(c.after, what);
  }
}

TEST_F(ScreenModel, FormFeedClearsInsideAText) {
  writeAt(9, 9, "ab\fcd");
  EXPECT_EQ(row(1), "cd");
  EXPECT_EQ(row(9), "");
  expectCursor({1, 3}, "after form feed");
}

TEST_F(ScreenModel, LineEndInsideATextContinuesOnTheNextRow) {
  // Code 13 ends the line just as 10 does, so "ef" goes to row 5 and does not overwrite "cd".
  writeAt(3, 5, "ab\ncd\ref");
  EXPECT_EQ(row(3), "    ab");
  EXPECT_EQ(row(4), "cd");
  EXPECT_EQ(row(5), "ef");
  expectCursor({5, 3}, "after the text");
}

TEST_F(ScreenModel, WrapInsideTheScrollingAreaGoesToTheNextRow) {
  labelRows();
  // At 82 bytes the text is longer than a row, so it wraps in place, and "yz" replaces row 6's
  // label.
  writeAt(5, 1, std::string(80, 'x') + "yz");
  EXPECT_EQ(screen.rowBytes(5), std::string(80, 'x'));
  EXPECT_EQ(row(6), "yz");
  expectCursor({6, 3}, "after the wrap");
  EXPECT_FALSE(screen.wrapPending());
}

TEST_F(ScreenModel, FullRowOnRow24LeavesTheScrollPending) {
  labelRows();
  writeAt(24, 1, std::string(80, 'a'));
  EXPECT_TRUE(screen.wrapPending());
  expectCursor({24, 1}, "pending wrap");
  EXPECT_EQ(screen.rowBytes(24), std::string(80, 'a'));
  expectLabelsScrolled(0, "before the next character");

  // The held scroll runs before the byte is stored: the a's move to row 23 and "b" lands on the
  // blanked row 24.
  screen.writeText("b");
  EXPECT_FALSE(screen.wrapPending());
  EXPECT_EQ(screen.rowBytes(23), std::string(80, 'a'));
  EXPECT_EQ(row(24), "b");
  expectCursor({24, 2}, "after the next character");
  expectLabelsScrolled(1, "after the next character");
}

TEST_F(ScreenModel, FullRowOnRow24ThenLineEndScrollsTwice) {
  labelRows();
  writeAt(24, 1, std::string(80, 'a'));
  // Two scrolls: the pending one lifts the a's to row 23, then the line end itself, made on row
  // 24, lifts them to row 22.
  screen.endLine();
  EXPECT_EQ(screen.rowBytes(22), std::string(80, 'a'));
  EXPECT_EQ(row(23), "");
  EXPECT_EQ(row(24), "");
  expectCursor({24, 1}, "after the line end");
  expectLabelsScrolled(2, "after the line end");
}

TEST_F(ScreenModel, SetCursorAndClearDropAPendingWrap) {
  labelRows();
  writeAt(24, 1, std::string(80, 'a'));
  screen.setCursor(10, 10);
  screen.writeText("b");
  EXPECT_EQ(screen.rowBytes(24), std::string(80, 'a'));
  expectLabelsScrolled(0, "after setCursor");

  writeAt(24, 1, std::string(80, 'a'));
  screen.clearScreen();
  // Checked directly, because a leftover scroll of a blank screen would not show in the cells.
  EXPECT_FALSE(screen.wrapPending());
  screen.endLine();
  expectCursor({2, 1}, "line end after clear");
}

TEST_F(ScreenModel, AfterAPendingWrapTheNextTextFitsFromColumnOne) {
  labelRows();
  writeAt(24, 1, std::string(80, 'a'));
  // The cursor already stands at column 1, so 80 bytes fit and no line end is added. The first b
  // completes the old wrap; the last one leaves a new wrap pending.
  screen.writeText(textOf(std::string(80, 'b')));
  EXPECT_EQ(screen.rowBytes(23), std::string(80, 'a'));
  EXPECT_EQ(screen.rowBytes(24), std::string(80, 'b'));
  EXPECT_TRUE(screen.wrapPending());
  expectLabelsScrolled(1, "one scroll between the texts");
}

TEST_F(ScreenModel, AnyByteCompletesAPendingWrapFirst) {
  labelRows();
  writeAt(24, 1, std::string(80, 'a'));
  screen.writeText("\v");
  EXPECT_EQ(screen.rowBytes(23), std::string(80, 'a'));
  expectCursor({1, 1}, "home after the scroll");
  expectLabelsScrolled(1, "scrolled by the home code");
}

TEST_F(ScreenModel, TextLongerThanARowOnRow24ScrollsAtOnce) {
  labelRows();
  // The 80th byte is not the last, so its wrap scrolls at once and the 81st lands on row 24.
  writeAt(24, 1, std::string(81, 'a'));
  EXPECT_EQ(screen.rowBytes(23), std::string(80, 'a'));
  EXPECT_EQ(row(24), "a");
  expectCursor({24, 2}, "after 81 bytes");
  EXPECT_FALSE(screen.wrapPending());
  expectLabelsScrolled(1, "after 81 bytes");
}

TEST_F(ScreenModel, TabEndingInTheLastColumnOfRow24LeavesTheScrollPending) {
  labelRows();
  // The tab writes 3 spaces, columns 78 to 80, and only the last of them counts as the text's last
  // byte, which is what holds the scroll back.
  writeAt(24, 78, "\t");
  EXPECT_TRUE(screen.wrapPending());
  expectCursor({24, 1}, "after the tab");
  expectLabelsScrolled(0, "after the tab");
}

TEST_F(ScreenModel, Row25NeverScrolls) {
  labelRows();
  writeAt(25, 1, std::string(80, 'x'));
  expectCursor({24, 1}, "after a full row 25");
  EXPECT_TRUE(screen.wrapPending());
  // The pending scroll moves 'X' from row 24 to row 23 and leaves row 25 alone.
  screen.writeText("y");
  EXPECT_EQ(screen.rowBytes(25), std::string(80, 'x'));
  EXPECT_EQ(row(24), "y");
  EXPECT_EQ(row(23), "X");

  writeAt(25, 3, "hi");
  screen.endLine();
  EXPECT_EQ(row(25), std::string("xxhi") + std::string(76, 'x'));
  expectCursor({24, 1}, "line end on row 25");
  EXPECT_EQ(row(23), "y");
}

TEST_F(ScreenModel, SetCursorOutsideTheScreenIsRunError5AndLeavesTheCursor) {
  struct Case {
    int columns;
    int row;
    int column;
  } cases[] = {{80, 0, 1},  {80, 26, 1}, {80, -1, 1},    {80, 1, 0},      {80, 1, 81},
               {40, 1, 41}, {80, 1, -5}, {80, 32767, 1}, {80, -32768, 1}, {80, 25, 32767}};
  // The range check comes before any assignment, so a refused call leaves row 7, column 8. Column
  // 41 is refused at width 40 although each row has storage for 80.
  for (const Case& c : cases) {
    SilentBackend quiet;
    Screen s(c.columns, quiet);
    s.setCursor(7, 8);
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    testing::expectRunError(ARGUMENT_OUT_OF_RANGE, Position::SET_CURSOR,
                            [&] { s.setCursor(c.row, c.column); });
    EXPECT_EQ(s.cursorRow(), 7);
    EXPECT_EQ(s.cursorColumn(), 8);
  }
  screen.setCursor(25, 80);
  expectCursor({25, 80}, "the last cell");
  Screen narrow(NARROW_SCREEN_COLUMNS, backend);
  narrow.setCursor(1, 40);
  EXPECT_EQ(narrow.cursorColumn(), 40);
}

TEST_F(ScreenModel, BackendSeesEachOperationOnce) {
  int before = backend.shows;
  screen.clearScreen();
  screen.setCursor(4, 4);
  screen.writeText("a\a\fb\nc\td\x1c");
  screen.endLine();
  // One show each for clearScreen, setCursor, writeText and endLine. The form feed and line feed
  // inside the text use the private steps, which do not call the backend; only the bell reaches it
  // midway.
  EXPECT_EQ(backend.shows - before, 4);
  EXPECT_EQ(backend.bells, 1);
}

// With no terminal nobody sees the screen: the model's work is skipped, and the only check a
// screen operation makes, the cursor's range, is kept.
TEST(UnseenScreen, KeepsTheRangeCheckAndNothingElse) {
  SilentScreenBackend nobody;
  Screen s(WIDE_SCREEN_COLUMNS, nobody);
  s.setCursor(25, 80);
  s.writeText(std::string(200, 'x'));
  s.endLine();
  s.writeText("a\tb\r\nc");
  s.clearScreen();
  struct Case {
    int columns;
    int row;
    int column;
  } cases[] = {{80, 0, 1}, {80, 26, 1}, {80, 1, 0}, {80, 1, 81}, {40, 1, 41}, {40, 26, 40}};
  for (const Case& c : cases) {
    Screen unseen(c.columns, nobody);
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    testing::expectRunError(ARGUMENT_OUT_OF_RANGE, Position::SET_CURSOR,
                            [&] { unseen.setCursor(c.row, c.column); });
  }
  EXPECT_EQ(s.rowBytes(25), std::string(80, ' '));
  EXPECT_EQ(s.cursorRow(), 1);
  EXPECT_EQ(s.cursorColumn(), 1);
}

}  // namespace
}  // namespace quorlist
