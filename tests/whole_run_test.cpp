// Whole runs in a real terminal: the example node from banner to the last entry, a notice that
// outlasts the line written over it, a listing longer than the screen, and a terminal too
// narrow for 80 columns. The screen shows what the bulletin holds, and every run ends normally.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/version.h"
#include "support/e2e_node.h"
#include "support/tmux_session.h"
#include "testing/screen_rows.h"

namespace quorlist::e2e {
namespace {

const std::string BANNER = std::string("Last Callers File. Quorlist. v") + quorlist::VERSION;
const std::string ADVERT = "Listing the newest callers first.";
const std::vector<std::string> HEADER_LINES = {"Recent callers"};

void copyExampleNode(const ScratchDirectory& node) {
  for (const char* name : {"CALL1.CFG", "CALLERS.LOG", "HEADER.TXT"})
    node.copyExample(name);
}

// The header lines of the example's header file, which has no commas, quotes or indents.
std::vector<std::string> exampleHeaderLines(const ScratchDirectory& node) {
  std::vector<std::string> lines;
  std::string header = node.readFile("HEADER.TXT");
  for (std::size_t start = 0, end; (end = header.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(header.substr(start, end - start));
  }
  return lines;
}

void writeSmallNode(const ScratchDirectory& node, const std::string& callerLog,
                    const std::string& maxEntries) {
  node.writeFile("CALL1.CFG",
                 configuration("CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT", maxEntries, "1"));
  node.writeFile("HEADER.TXT", HEADER_LINES.front() + "\r\n");
  node.writeFile("CALLERS.LOG", callerLog);
}

void expectNormalEnd(const TerminalRun& run) {
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(run.standardError, "");
}

TEST(WholeRun, ExampleNodeShowsTheBannerAndEveryListedLine) {
  ScratchDirectory node;
  copyExampleNode(node);
  TmuxSession terminal;

  TerminalRun run = terminal.run({{"1"}, node.path()});

  expectNormalEnd(run);
  BulletinParts bulletin =
      takeBulletinApart(node.readFile("BULLETIN.TXT"), exampleHeaderLines(node));
  ASSERT_EQ(bulletin.fault, "");
  EXPECT_EQ(bulletin.blankLines, 2);
  ASSERT_GE(bulletin.entryLines.size(), 1u);
  ASSERT_LE(bulletin.entryLines.size(), 20u);
  EXPECT_EQ(run.row(1), BANNER);
  EXPECT_EQ(run.row(2), ADVERT);
  EXPECT_EQ(run.row(3), "");
  EXPECT_EQ(run.row(4), "");
  int row = 5;
  for (const std::string& line : bulletin.entryLines)
    EXPECT_EQ(run.row(row++), line);
  for (int empty = row; empty <= 25; ++empty)
    EXPECT_EQ(run.row(empty), "") << "row " << empty;
  EXPECT_EQ(run.cursorRow, row);
  EXPECT_EQ(run.cursorColumn, 1);
  for (const std::string& raw : run.rawRows)
    EXPECT_EQ(raw.find('\x1b'), std::string::npos) << "colour or attribute in: " << raw;
}

// A dropped-carrier notice for a call that is then passed over (its name is unavailable) stays
// on its row; the next listed line is written over it from column 1, and the notice's last
// characters, beyond the line's end, stay visible.
TEST(WholeRun, TheTailOfALongerNoticeStaysVisibleBehindTheLine) {
  const std::string unavailable = "NAME UNAVAILABLE (LINE NOISE ON THE CALL, NODE ONE BUSY)";
  const Call listed{"OSCAR PELL"};
  std::string passedOver = callerRecord("     Carrier dropped at 08:51:09") + callerRecord("") +
                           callerRecord(unavailable + " on at 0");
  ScratchDirectory node;
  writeSmallNode(node, callRecords(listed) + passedOver, "5");
  TmuxSession terminal;

  TerminalRun run = terminal.run({{"1"}, node.path()});

  expectNormalEnd(run);
  std::string line = expectedEntryLine(listed);
  std::string notice = unavailable + " dropped carrier";
  ASSERT_GT(notice.size(), line.size());
  EXPECT_EQ(run.row(5), line + notice.substr(line.size()));
  EXPECT_EQ(run.row(6), "");
  EXPECT_EQ(run.cursorRow, 6);
  EXPECT_EQ(run.cursorColumn, 1);
  EXPECT_EQ(node.readFile("BULLETIN.TXT"), expectedBulletin(HEADER_LINES, {line}, 1));
}

// With no listing limit the bulletin gets every call, also past the 21 calls the screen has
// rows for; on the screen each further line takes the last row, so the oldest call listed is
// the one left there.
TEST(WholeRun, ListingLongerThanTheScreenReachesTheBulletinWhole) {
  std::vector<Call> calls;
  std::vector<std::string> lines;
  for (int n = 1; n <= 30; ++n) {
    calls.push_back(Call{"CALLER NUMBER " + std::to_string(n)});
    lines.insert(lines.begin(), expectedEntryLine(calls.back()));
  }
  ScratchDirectory node;
  writeSmallNode(node, callerLog(calls), "-1");
  TmuxSession terminal;

  TerminalRun run = terminal.run({{"1"}, node.path()});

  expectNormalEnd(run);
  EXPECT_EQ(node.readFile("BULLETIN.TXT"), expectedBulletin(HEADER_LINES, lines, 1));
  // Row 25 was the last row used: leaving the screen, the run scrolls the terminal one line so
  // that the shell's prompt comes below it.
  EXPECT_EQ(run.row(24), lines.back());
  EXPECT_EQ(run.row(23), "");
  EXPECT_EQ(run.row(25), "");
  EXPECT_EQ(run.cursorRow, 25);
  EXPECT_EQ(run.cursorColumn, 1);
}

// A terminal narrower than 80 columns gets a 40-column screen: each entry line wraps onto the
// row below, where the next line is then written, and the last line's second half stays. The
// bulletin does not depend on the screen.
TEST(WholeRun, NarrowTerminalWritesTheSameBulletin) {
  std::string bulletins[2];
  const int widths[2] = {80, 60};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(std::to_string(widths[i]) + " columns");
    ScratchDirectory node;
    copyExampleNode(node);
    TmuxSession terminal(25, widths[i]);
    TerminalRun run = terminal.run({{"1"}, node.path()});
    expectNormalEnd(run);
    bulletins[i] = node.readFile("BULLETIN.TXT");
    BulletinParts parts = takeBulletinApart(bulletins[i], exampleHeaderLines(node));
    ASSERT_EQ(parts.fault, "");
    ASSERT_FALSE(parts.entryLines.empty());
    if (widths[i] == 60) {
      EXPECT_EQ(run.row(1), BANNER);
      EXPECT_EQ(run.row(5), testing::withoutTrailingSpaces(parts.entryLines.front().substr(0, 40)));
      for (const std::string& row : run.rows)
        EXPECT_LE(row.size(), 40u) << row;
    }
  }
  EXPECT_EQ(bulletins[1], bulletins[0]);

  const Call call{"MARGE TULLY"};
  const std::string line = expectedEntryLine(call);
  ScratchDirectory node;
  writeSmallNode(node, callRecords(call), "10");
  TmuxSession terminal(25, 60);
  TerminalRun run = terminal.run({{"1"}, node.path()});
  expectNormalEnd(run);
  ASSERT_GT(line.size(), 40u);
  EXPECT_EQ(run.row(5), line.substr(0, 40));
  EXPECT_EQ(run.row(6), testing::withoutTrailingSpaces(line.substr(40)));
  EXPECT_EQ(run.cursorRow, 7);
  EXPECT_EQ(run.cursorColumn, 1);
}

}  // namespace
}  // namespace quorlist::e2e
