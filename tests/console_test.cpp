// The console end to end: the screens of a run that lists nothing (no node, no configuration),
// text a caller typed that only shows, and a run with no terminal at all. Whole runs that list
// calls are in whole_run_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/version.h"
#include "support/tmux_session.h"

namespace quorlist::e2e {
namespace {

const std::string MISSING_NODE_MESSAGE = "You MUST Include your NODE Number in the command line!!!";
const std::string BANNER_ROW = std::string("Last Callers File. Quorlist. v") + quorlist::VERSION;

std::string record(std::string content) {
  content.resize(64, ' ');
  return content;
}

// A caller log of one ordinary call by `name`, oldest record first as the board writes it.
std::string oneCallLog(const std::string& name) {
  return record("Logoff 21:30:12") + record("") +
         record(name + " on at 21:04:33 from CASPER, WY,  2400 BAUD,N");
}

void writeNode(const ScratchDirectory& node, const std::string& maxEntries = "10") {
  node.writeFile("CALL1.CFG",
                 "CALLERS.LOG\r\nBULLETIN.TXT\r\nHEADER.TXT\r\n" + maxEntries + "\r\n2\r\n");
  node.writeFile("HEADER.TXT", "Recent callers\r\n");
}

bool showsColourOrAttributes(const TerminalRun& run) {
  for (const std::string& row : run.rawRows) {
    if (row.find('\x1b') != std::string::npos) return true;
  }
  return false;
}

TEST(ConsoleEndToEnd, MissingNodeScreenTouchesNoFile) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"   "}}) {
    SCOPED_TRACE(std::to_string(arguments.size()) + " arguments");
    ScratchDirectory node;
    TmuxSession tmux;
    TerminalRun run = tmux.run({arguments, node.path()});
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.row(1), "");
    EXPECT_EQ(run.row(2), MISSING_NODE_MESSAGE);
    EXPECT_EQ(run.row(3), "");
    EXPECT_EQ(run.row(4), "I.E.  QUORLIST 1");
    for (int r = 5; r <= 25; ++r)
      EXPECT_EQ(run.row(r), "") << "row " << r;
    EXPECT_EQ(run.cursorRow, 5);
    EXPECT_EQ(run.cursorColumn, 1);
    EXPECT_TRUE(run.bell);
    EXPECT_FALSE(showsColourOrAttributes(run));
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(run.standardError, "");
    EXPECT_TRUE(node.entries().empty());
  }
}

TEST(ConsoleEndToEnd, MissingConfigurationIsReportedOnRow2) {
  ScratchDirectory node;
  TmuxSession tmux;
  TerminalRun run = tmux.run({{"1"}, node.path()});
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.row(1), "");
  EXPECT_EQ(run.row(2), "Error 53 at pgm-ctr: 10");
  // The shell's prompt comes on a line of its own, below the report.
  EXPECT_EQ(run.cursorRow, 3);
  EXPECT_EQ(run.cursorColumn, 1);
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_TRUE(node.entries().empty());
}

// A caller's name full of terminal controls shows as the glyphs of its bytes; it neither
// clears the screen nor renames the window. Only the bell in it sounds, as on the PC.
TEST(ConsoleEndToEnd, ControlsInACallersNameOnlyShow) {
  const std::string name =
      "\x1b]2;owned\x07\x1b[2J\x9b"
      "31mX\x82";
  struct Case {
    const char* language;
    std::string shown;
  } cases[] = {
      {"LANG=C.UTF-8", "←]2;owned←[2J¢31mXé"},
      {"LANG=C", "<]2;owned<[2Jc31mXe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ScratchDirectory node;
    writeNode(node);
    node.writeFile("CALLERS.LOG", oneCallLog(name));
    TmuxSession tmux;
    ProgramCommand command{{"1"}, node.path()};
    command.environment = {c.language};
    TerminalRun run = tmux.run(command);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.row(1), BANNER_ROW);
    EXPECT_EQ(run.row(5).substr(0, c.shown.size()), c.shown);
    EXPECT_EQ(run.title.find("owned"), std::string::npos) << run.title;
    EXPECT_TRUE(run.bell);
    EXPECT_FALSE(showsColourOrAttributes(run));
    EXPECT_EQ(run.standardOutput, "");
  }
}

TEST(ConsoleEndToEnd, WithoutATerminalTheRunStillEndsNormally) {
  ScratchDirectory missing;
  ProgramEnding ending = runWithoutTerminal({{}, missing.path()});
  ASSERT_TRUE(ending.ended);
  EXPECT_EQ(ending.exitStatus, 0);
  EXPECT_EQ(ending.standardOutput, "");
  EXPECT_EQ(ending.standardError, "");
  EXPECT_TRUE(missing.entries().empty());

  ScratchDirectory node;
  writeNode(node);
  node.writeFile("CALLERS.LOG", oneCallLog("MARGE\x07TULLY"));
  ending = runWithoutTerminal({{"1"}, node.path()});
  ASSERT_TRUE(ending.ended);
  EXPECT_EQ(ending.exitStatus, 0);
  EXPECT_EQ(ending.standardOutput, "");
  EXPECT_EQ(ending.standardError, "");
  EXPECT_NE(node.readFile("BULLETIN.TXT").find("MARGE TULLY"), std::string::npos);
}

}  // namespace
}  // namespace quorlist::e2e
