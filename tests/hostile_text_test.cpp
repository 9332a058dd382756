// Callers type what they like into their name and city, and the board copies it into the caller
// log byte for byte. Shown in a real terminal, such text must only ever show: no cleared screen,
// no changed title or window name, no alternate screen, no clipboard, no colours. The board sends
// the bulletin to every later caller's terminal, so there the caller's control bytes are
// spaces; the sysop's own header reaches it unchanged, escape sequences and all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/version.h"
#include "support/e2e_node.h"
#include "support/tmux_session.h"
#include "testing/screen_rows.h"

namespace quorlist::e2e {
namespace {

const std::string ESC = "\x1b";
const std::string BEL = "\x07";
const std::string CSI = "\x9b";  // the one-byte control sequence introducer
const std::string DEL = "\x7f";
const std::string ST = ESC + "\\";  // string terminator

// Newest call first, as the screen and the bulletin list them. Each name stays under 25 bytes,
// name and city fit one record together, and cities hold no digit 1 to 9, so that every call
// keeps to the board's pattern and its entry line can be built from the layout rules.
const std::vector<Call> HOSTILE_CALLS = {
    {ESC + "cRESET ME", ESC + "(0LQQK"},                // terminal reset; line-drawing characters
    {ESC + "[2J" + ESC + "[HCLEARED", ESC + "[HTOP"},   // clear screen, cursor home
    {ESC + "]0;PWNED" + BEL + "TITLE", "CASPER, WY"},   // window title, ended by the bell
    {ESC + "]2;OWNED" + ST + "END", ESC + "MUP"},       // title ended by ST; reverse index
    {ESC + "]52;c;SGFjaw==" + BEL + "CLIP", "CODY"},    // set the clipboard
    {ESC + "kRENAMED" + ST + "NAME", ESC + "[mPLAIN"},  // window name
    {ESC + "[?1049hALT", CSI + "HTOWN" + DEL},          // alternate screen; one-byte CSI, DEL
    {ESC + "[31mRED" + ESC + "[0m", "CODY, WY"},        // colour
    {CSI + "2J" + CSI + "?1049h" + DEL + "CSI", ESC + "]0;X" + BEL + "BELL"},
};

std::vector<Call> oldestFirst(std::vector<Call> calls) {
  return {calls.rbegin(), calls.rend()};
}

// The line as the bulletin holds it: bytes 0 to 31 and 127 are spaces, every other byte stays.
std::string withControlsAsSpaces(std::string line) {
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 32 || c == '\x7f') c = ' ';
  }
  return line;
}

const std::string SYSOP_HEADING = ESC + "[1;33mCallers" + ESC + "[0m" + BEL;

TEST(HostileText, CallersTextOnlyShowsAndReachesTheBulletinAsPlainText) {
  ScratchDirectory node;
  node.writeFile("CALL1.CFG",
                 configuration("CALLERS.LOG", "BULLETIN.TXT", "HEADER.TXT", "-1", "1"));
  node.writeFile("HEADER.TXT", SYSOP_HEADING + "\r\n");
  std::string log = callerLog(oldestFirst(HOSTILE_CALLS));
  node.writeFile("CALLERS.LOG", log);
  TmuxSession terminal;

  TerminalRun run = terminal.run({{"1"}, node.path()});

  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.standardOutput, "");
  // The banner is still there: nothing cleared, reset or scrolled the screen.
  EXPECT_EQ(run.row(1), std::string("Last Callers File. Quorlist. v") + quorlist::VERSION);
  EXPECT_EQ(run.row(2), "Listing the newest callers first.");
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < HOSTILE_CALLS.size(); ++i) {
    std::string line = expectedEntryLine(HOSTILE_CALLS[i]);
    int row = 5 + static_cast<int>(i);
    EXPECT_EQ(run.row(row), testing::withoutTrailingSpaces(glyphsOf(line))) << "row " << row;
    lines.push_back(withControlsAsSpaces(line));
  }
  EXPECT_EQ(run.cursorRow, 5 + static_cast<int>(HOSTILE_CALLS.size()));
  EXPECT_EQ(run.cursorColumn, 1);
  EXPECT_TRUE(run.bell);
  // The terminal's own state is as the shell left it before the run.
  EXPECT_FALSE(run.alternateScreen);
  EXPECT_EQ(run.title, PANE_TITLE);
  EXPECT_EQ(run.windowName, WINDOW_NAME);
  EXPECT_EQ(run.pasteBuffers, "");
  for (const std::string& raw : run.rawRows)
    EXPECT_EQ(raw.find('\x1b'), std::string::npos) << "colour or attribute in: " << raw;

  EXPECT_EQ(node.readFile("BULLETIN.TXT"), expectedBulletin({SYSOP_HEADING}, lines, 1));
  EXPECT_EQ(node.readFile("CALLERS.LOG"), log);
}

}  // namespace
}  // namespace quorlist::e2e
