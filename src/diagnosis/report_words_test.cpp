// Bytes a sysop cannot see on a terminal are named, so that a trailing space or a lone line
// feed in a setting shows for what it is.
#include "diagnosis/report_words.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace quorlist
