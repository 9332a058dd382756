// Bytes a sysop cannot see on a terminal are named, so that a trailing space or a lone line
// feed in a setting shows for what it is.
#include "diagnosis/report_words.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/error_guide.h"
#include "run/configuration.h"
#include "text/text.h"

namespace quorlist {
namespace {

TEST(ReportWords, BytesThatWouldNotShowAreNamed) {
  struct Case {
    std::string bytes;
    std::string shown;
  };
  const Case CASES[] = {
      {"CALLERS.LOG", "CALLERS.LOG"},
      {"BULLETIN.TXT ", "BULLETIN.TXT<SPACE>"},
      {"  LOGS\\OLD LOG", "<SPACE><SPACE>LOGS\\OLD LOG"},
      {"   ", "<SPACE><SPACE><SPACE>"},
      {"A\tB\r\nC", "A<TAB>B<CR><LF>C"},
      {std::string("\0\x1A\x1B\x7F\x80\xFF", 6), "<NUL><CTRL-Z><x1B><x7F><x80><xFF>"},
  };
  for (const Case& c : CASES)
    EXPECT_EQ(visibleBytes(c.bytes), c.shown) << c.bytes;
  EXPECT_EQ(quotedBytes(std::string(250, 'x')), "\"" + std::string(200, 'x') + "...\"");
}

TEST(ReportWords, ALineForTheTerminalKeepsTextAndNamesEverythingElse) {
  struct Case {
    std::string line;
    std::string safe;
  };
  const Case CASES[] = {
      {"resolves to /bbs/Caf\u00E9/LOG \u2554", "resolves to /bbs/Caf\u00E9/LOG \u2554"},
      {"name \x1B]0;owned\x07 here", "name <x1B>]0;owned<x07> here"},
      {"csi \xC2\x9B"
       "2J and \x9B"
       "2J",
       "csi <xC2><x9B>2J and <x9B>2J"},
      {"cut \xE2\x95", "cut <xE2><x95>"},
      {"line\r\nend\t", "line<CR><LF>end<TAB>"},
  };
  for (const Case& c : CASES)
    EXPECT_EQ(terminalSafe(c.line), c.safe) << c.line;
}

TEST(ReportWords, CountsReadAsASysopWritesThem) {
  EXPECT_EQ(counted(1, "line", "lines"), "1 line");
  EXPECT_EQ(counted(0, "call", "calls"), "0 calls");
  EXPECT_EQ(withThousands(999), "999");
  EXPECT_EQ(withThousands(2097088), "2,097,088");
}

// A number item's value is shown with six significant digits, as a sysop reads it back.
TEST(ReportWords, NumbersShowSixSignificantDigits) {
  const std::pair<float, const char*> ROWS[] = {
      {10.0f, "10"},        {-1.0f, "-1"},         {0.5f, "0.5"},
      {2.5e-5f, "2.5e-05"}, {123456.0f, "123456"}, {1234567.0f, "1.23457e+06"},
      {32767.0f, "32767"},  {0.0f, "0"},
  };
  for (const auto& [value, shown] : ROWS)
    EXPECT_EQ(numberText(value), shown) << value;
}

// The check names each item as the run's table of items does, and finds the item a failure is
// about from the table's positions.
TEST(ReportWords, ItemsAreNamedAndFoundByTheRunsTableOfItems) {
  struct Case {
    int item;
    const char* label;
    Position read;
    std::optional<Position> open;
  } cases[] = {
      {1, "item 1 (the caller log's path)", Position::READ_CALLER_LOG_PATH,
       Position::OPEN_CALLER_LOG},
      {2, "item 2 (the bulletin's path)", Position::READ_BULLETIN_PATH, Position::OPEN_BULLETIN},
      {3, "item 3 (the header file's path)", Position::READ_HEADER_PATH, Position::OPEN_HEADER},
      {4, "item 4 (maxEntries)", Position::READ_MAX_ENTRIES, std::nullopt},
      {5, "item 5 (trailingBlankLines)", Position::READ_TRAILING_BLANK_LINES, std::nullopt},
  };
  for (const Case& c : cases) {
    const ConfigurationItemRow& row = configurationItem(c.item);
    EXPECT_EQ(itemLabel(c.item), c.label);
    EXPECT_EQ(itemSetting(c.item), row.setting);
    EXPECT_EQ(isPathItem(c.item), c.open.has_value());
    EXPECT_EQ(row.read, c.read);
    EXPECT_EQ(row.open, c.open);
    EXPECT_EQ(itemOfPosition(static_cast<int>(c.read)), c.item);
    if (c.open) {
      EXPECT_EQ(itemOfPosition(static_cast<int>(*c.open)), c.item);
    }
  }
  for (Position other : {Position::OPEN_CONFIGURATION, Position::READ_HEADER,
                         Position::WRITE_ENTRY_LINE, Position::READ_CALLER_RECORD}) {
    EXPECT_EQ(itemOfPosition(static_cast<int>(other)), 0);
  }
}

// The limits the sentences name are the run's own: the longest text, the count of the items.
TEST(ReportWords, TheLimitsInTheWordsAreTheRunsOwn) {
  EXPECT_EQ(counted(MAX_TEXT_LENGTH, "byte", "bytes"), "32,750 bytes");
  EXPECT_EQ(countWord(CONFIGURATION_ITEMS), "five");
  EXPECT_EQ(countWord(0), "no");
  EXPECT_EQ(countWord(12), "12");
  const std::string_view tooLong = errorMeaning(TEXT_TOO_LONG);
  EXPECT_NE(tooLong.find(counted(MAX_TEXT_LENGTH, "byte", "bytes")), std::string_view::npos);
  const std::string_view pastEnd = errorMeaning(READ_PAST_END);
  EXPECT_NE(pastEnd.find("fewer than " + countWord(CONFIGURATION_ITEMS) + " items"),
            std::string_view::npos);
}

}  // namespace
}  // namespace quorlist
