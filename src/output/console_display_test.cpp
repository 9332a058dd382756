#include "output/console_display.h"

#include <gtest/gtest.h>

#include <string>

#include "core/run_error.h"
#include "core/version.h"
#include "testing/screen_rows.h"
#include "testing/silent_backend.h"
#include "testing/texts.h"

namespace quorlist {
namespace {

using testing::bytesOf;
using testing::textOf;
using testing::trimmedRow;
using testing::withoutTrailingSpaces;

const std::string BANNER_ROW = std::string("Last Callers File. Quorlist. v") + VERSION;

// An entry line as the scan lays it out, 76 bytes, told apart by its number.
std::string entryFor(int n) {
  std::string name = "CALLER " + std::to_string(n);
  name.resize(60, ' ');
  return name + "14400 BPS       ";
}

class ConsoleScreens : public ::testing::Test {
 protected:
  std::string row(int r) const { return trimmedRow(screen, r); }
  void listEntries(int count) {
    for (int n = 0; n < count; ++n)
      showEntryLine(screen, entryFor(n), n);
  }

  testing::SilentBackend backend;
  Screen screen{WIDE_SCREEN_COLUMNS, backend};
};

TEST_F(ConsoleScreens, BannerFillsTwoRowsAndLeavesTheCursorOnRow3) {
  for (int columns : {WIDE_SCREEN_COLUMNS, NARROW_SCREEN_COLUMNS}) {
    Screen s(columns, backend);
    s.setCursor(20, 5);
    s.writeText("left over");
    showBanner(s);
    EXPECT_EQ(trimmedRow(s, 1), BANNER_ROW) << columns << " columns";
    EXPECT_EQ(trimmedRow(s, 2), bytesOf(SCREEN_ADVERT)) << columns;
    for (int r = 3; r <= SCREEN_ROWS; ++r)
      EXPECT_EQ(trimmedRow(s, r), "") << r;
    EXPECT_EQ(s.cursorRow(), 3);
    EXPECT_EQ(s.cursorColumn(), 1);
  }
  EXPECT_LE(SCREEN_ADVERT.length(), NARROW_SCREEN_COLUMNS);
}

TEST_F(ConsoleScreens, EntriesGoToRowFivePlusTheCount) {
  struct Case {
    double listedCount;
    int row;
    int cursorRow;
  } cases[] = {{0, 5, 6}, {1, 6, 7}, {18, 23, 24}, {19, 24, 24}, {20, 25, 24}};
  for (const Case& c : cases) {
    testing::SilentBackend quiet;
    Screen s(WIDE_SCREEN_COLUMNS, quiet);
    showEntryLine(s, "NEW ENTRY", c.listedCount);
    // An entry on row 24 or 25 scrolls rows 1 to 24 with its line end; row 25 stays.
    int shownRow = c.row == 24 ? 23 : c.row;
    EXPECT_EQ(trimmedRow(s, shownRow), "NEW ENTRY") << c.listedCount;
    EXPECT_EQ(s.cursorRow(), c.cursorRow) << c.listedCount;
    EXPECT_EQ(s.cursorColumn(), 1) << c.listedCount;
  }
}

TEST_F(ConsoleScreens, TwentyOneEntriesFillTheScreenAndScrollTwice) {
  showBanner(screen);
  listEntries(21);
  // The line end after the entry on row 24 scrolls once, the one after the entry on row 25
  // once more: the banner is gone, the first 20 entries stand two rows higher.
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(row(2), "");
  for (int n = 0; n < 20; ++n)
    EXPECT_EQ(row(3 + n), withoutTrailingSpaces(entryFor(n)));
  EXPECT_EQ(row(23), "");
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(row(25), withoutTrailingSpaces(entryFor(20)));
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(ConsoleScreens, EntryTwentyOneReplacesRow25ShowingAnUpdate) {
  showBanner(screen);
  listEntries(21);
  for (double listedCount : {21.0, 22.0, 500.0, 32767.0, 1e30}) {
    showEntryLine(screen, "NEWEST", listedCount);
    // Written over the entry that stood on row 25: the rest of the older line stays visible.
    EXPECT_EQ(row(25).substr(0, 8), "NEWEST 2") << listedCount;
    EXPECT_EQ(screen.cursorRow(), 24);
  }
  showDroppedCarrier(screen, "LATE CALLER", 40);
  EXPECT_EQ(row(25).substr(0, 27), "LATE CALLER dropped carrier");
}

TEST_F(ConsoleScreens, DroppedCarrierNoticeThenTheEntryOverIt) {
  showBanner(screen);
  showDroppedCarrier(screen, "JOHN SMITH", 3);
  EXPECT_EQ(row(8), "JOHN SMITH dropped carrier");
  EXPECT_EQ(screen.cursorRow(), 9);
  EXPECT_EQ(screen.cursorColumn(), 1);
  showEntryLine(screen, "JOHN SMITH    10:1", 3);
  EXPECT_EQ(row(8), "JOHN SMITH    10:1 carrier");  // the notice's tail stays visible
  EXPECT_EQ(screen.cursorRow(), 9);
}

TEST_F(ConsoleScreens, EntryWithALineEndInsideContinuesOnTheNextRow) {
  showBanner(screen);
  showEntryLine(screen, "FIRST\r\nSECOND", 0);
  EXPECT_EQ(row(5), "FIRST");
  EXPECT_EQ(row(6), "");
  EXPECT_EQ(row(7), "SECOND");
  EXPECT_EQ(screen.cursorRow(), 8);
}

// The error report ends the line and writes itself there, without a line end after it.
TEST_F(ConsoleScreens, ErrorReportGoesBelowTheCursorsRow) {
  struct Case {
    const char* situation;
    int entries;       // entries listed after the banner, -1 for a blank screen
    bool pendingWrap;  // the last text filled row 24 to its last column
    int reportRow;
    int rowAbove;  // a row whose content shows what was scrolled
    std::string above;
  } cases[] = {
      {"blank screen", -1, false, 2, 1, ""},
      {"after the banner", 0, false, 4, 2, bytesOf(SCREEN_ADVERT)},
      {"after 3 entries", 3, false, 9, 7, "CALLER 2"},
      {"after 20 entries", 20, false, 24, 22, "CALLER 19"},
      {"after a full row 24", 20, true, 24, 22, std::string(80, 'z')},
  };
  for (const Case& c : cases) {
    testing::SilentBackend quiet;
    Screen s(WIDE_SCREEN_COLUMNS, quiet);
    s.clearScreen();
    if (c.entries >= 0) showBanner(s);
    for (int n = 0; n < c.entries; ++n)
      showEntryLine(s, entryFor(n), n);
    if (c.pendingWrap) {
      s.setCursor(24, 1);
      s.writeText(textOf(std::string(80, 'z')));
    }
    showErrorReport(s, RunError{DISK_FULL, static_cast<int>(Position::WRITE_ENTRY_LINE)});
    EXPECT_EQ(trimmedRow(s, c.reportRow), "Error 61 at pgm-ctr: 24") << c.situation;
    EXPECT_EQ(trimmedRow(s, c.rowAbove).substr(0, c.above.size()), c.above) << c.situation;
    EXPECT_EQ(s.cursorRow(), c.reportRow) << c.situation;
    EXPECT_EQ(s.cursorColumn(), 24) << c.situation;
  }
}

}  // namespace
}  // namespace quorlist
