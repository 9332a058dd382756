// What a sysop's console can do to a run, end to end in tmux: output stopped with Ctrl-S, the
// terminal closed in the middle of a run, callers' names full of bells. None of it may hold the
// run up for long or keep the bulletin from being finished.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/e2e_node.h"
#include "support/tmux_session.h"

namespace quorlist::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const std::vector<std::string> HEADER_LINES = {"Recent callers"};

std::vector<Call> someCalls(int count) {
  std::vector<Call> calls;
  for (int number = 1; number <= count; ++number)
    calls.push_back(Call{"CALLER NUMBER " + std::to_string(number)});
  return calls;
}

// The bulletin of `calls`, newest first, as a run with maxEntries 10 and 2 empty lines writes it.
std::string bulletinOf(const std::vector<Call>& oldestFirst) {
  std::vector<std::string> lines;
  for (auto call = oldestFirst.rbegin(); call != oldestFirst.rend(); ++call)
    lines.push_back(expectedEntryLine(*call));
  return expectedBulletin(HEADER_LINES, lines, 2);
}

void writeNode(const ScratchDirectory& node, const std::string& log) {
  node.writeFile("CALL1.CFG",
                 configuration("CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT", "10", "2"));
  node.writeFile("HEADER.TXT", HEADER_LINES.front() + "\r\n");
  node.writeFile("CALLERS.LOG", log);
}

bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// A console whose output was stopped with Ctrl-S before the run: the run does not wait for
// Ctrl-Q, writes the whole bulletin and ends within a few seconds.
TEST(ConsoleFaults, OutputStoppedWithCtrlSDoesNotHoldTheRun) {
  std::vector<Call> calls = someCalls(6);
  ScratchDirectory node;
  writeNode(node, callerLog(calls));
  TmuxSession tmux;
  ProgramCommand command{{"1"}, node.path()};
  // Ctrl-S stops output only where the terminal honours it; the program starts once it is in.
  command.shellBefore = "stty ixon; tmux wait-for -S stty-done; tmux wait-for keys-typed";
  command.timeout = milliseconds(10000);
  std::string pane = tmux.start(command);
  tmux.waitForSignal("stty-done");
  tmux.sendKeys(pane, "C-s");
  std::this_thread::sleep_for(milliseconds(200));
  Clock::time_point started = Clock::now();
  tmux.signal("keys-typed");
  TerminalRun run = tmux.waitForEnd(pane, command.timeout);
  ASSERT_TRUE(run.ended) << "the run waited for the stopped terminal";
  EXPECT_LT(Clock::now() - started, milliseconds(5000));
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(node.readFile("BULLETIN.TXT"), bulletinOf(calls));
}

// The terminal closed while the run scans a long caller log: the run goes on without a screen
// and finishes the bulletin. The calls lie at the log's start, so they are listed after the
// terminal has gone; a sparse stretch of empty records above them keeps the scan busy.
TEST(ConsoleFaults, ClosingTheTerminalMidRunStillFinishesTheBulletin) {
  std::vector<Call> calls = someCalls(5);
  ScratchDirectory node;
  writeNode(node, callerLog(calls));
  constexpr off_t LOG_BYTES = off_t{128} << 20;
  ASSERT_EQ(::truncate(node.at("CALLERS.LOG").c_str(), LOG_BYTES), 0);
  std::string expected = bulletinOf(calls);
  TmuxSession tmux;
  std::string pane = tmux.start({{"1"}, node.path()});

  Clock::time_point deadline = Clock::now() + milliseconds(30000);
  std::string bulletin;
  while (bulletin.find(COLUMN_HEADING_LINE) == std::string::npos && Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(5));
    bulletin = node.readFile("BULLETIN.TXT");
  }
  ASSERT_NE(bulletin.find(COLUMN_HEADING_LINE), std::string::npos) << "the run never started";
  tmux.closeTerminal(pane);
  ASSERT_FALSE(endsWith(node.readFile("BULLETIN.TXT"), TRAILER_LINES))
      << "the run ended before its terminal was closed: the test needs a longer caller log";

  // The program is no longer the test's to wait for: its shell went with the terminal.
  while (node.readFile("BULLETIN.TXT") != expected && Clock::now() < deadline)
    std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(node.readFile("BULLETIN.TXT"), expected);
}

// Eleven callers whose names are 24 bells each: the bells join the tone that sounds, so the run
// takes nowhere near eleven times 24 tones.
TEST(ConsoleFaults, NamesFullOfBellsDoNotKeepTheNodeBusy) {
  std::vector<Call> calls;
  for (int number = 0; number < 11; ++number)
    calls.push_back(Call{std::string(24, '\a'), "ELY, NV", "300 BPS,N"});
  ScratchDirectory node;
  writeNode(node, callerLog(calls));
  TmuxSession tmux;
  Clock::time_point started = Clock::now();
  TerminalRun run = tmux.run({{"1"}, node.path()});
  ASSERT_TRUE(run.ended);
  EXPECT_LT(Clock::now() - started, milliseconds(3000));
  EXPECT_TRUE(run.bell);
  EXPECT_TRUE(endsWith(node.readFile("BULLETIN.TXT"), TRAILER_LINES));
}

}  // namespace
}  // namespace quorlist::e2e
