#include "output/terminal_backend.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "testing/virtual_terminal.h"

namespace quorlist {
namespace {

using Clock = TerminalDevice::Clock;
using std::chrono::milliseconds;
using testing::glyphOf;
using testing::VirtualTerminal;

// What the backend did to the terminal, kept outside the device that the backend owns.
struct TerminalRecord {
  std::string sent;
  int sends = 0;
  TerminalSize size{SCREEN_ROWS, WIDE_SCREEN_COLUMNS};
  Clock::time_point now{};
  std::vector<milliseconds> waits;
};

class RecordingTerminal : public TerminalDevice {
 public:
  explicit RecordingTerminal(TerminalRecord& record) : record_(record) {}
  void send(std::string_view bytes) override {
    record_.sent += bytes;
    ++record_.sends;
  }
  TerminalSize size() override { return record_.size; }
  Clock::time_point now() override { return record_.now; }
  void sleepUntil(Clock::time_point moment) override {
    record_.waits.push_back(std::chrono::duration_cast<milliseconds>(moment - record_.now));
    record_.now = moment;
  }

 private:
  TerminalRecord& record_;
};

std::string takeSent(TerminalRecord& record) {
  std::string sent;
  sent.swap(record.sent);
  return sent;
}

// A rule the backend broke, as the virtual terminal found it.
void failAtFault(const char* rule, const std::string& detail) {
  ADD_FAILURE() << rule << ": " << detail;
}

// The backend over a recording terminal, and a screen model over the backend.
struct Rig {
  Rig(GlyphSet glyphs = GlyphSet::UTF8, int columns = WIDE_SCREEN_COLUMNS,
      TerminalSize size = {SCREEN_ROWS, WIDE_SCREEN_COLUMNS})
      : glyphSet(glyphs) {
    record.size = size;
    backend =
        std::make_unique<TerminalBackend>(std::make_unique<RecordingTerminal>(record), glyphs);
    screen = std::make_unique<Screen>(columns, *backend);
  }
  GlyphSet glyphSet;
  TerminalRecord record;
  std::unique_ptr<TerminalBackend> backend;
  std::unique_ptr<Screen> screen;
};

TEST(TerminalBackend, SendsOnlyWhatChanged) {
  Rig rig;
  Screen& screen = *rig.screen;
  struct Step {
    std::function<void()> operation;
    std::string sent;
  } steps[] = {
      {[&] { screen.clearScreen(); }, "\x1b[H\x1b[2J"},
      {[&] { screen.setCursor(5, 10); }, "\x1b[5;10H"},
      {[&] { screen.writeText("Hi"); }, "Hi"},
      {[&] { screen.setCursor(5, 10); }, "\x1b[5;10H"},
      {[&] { screen.writeText("Ho"); }, "Ho"},  // rewriting the H is shorter than a placement
      {[&] { screen.writeText("\x01\x1b\x9b"); }, "\xe2\x98\xba\xe2\x86\x90\xc2\xa2"},  // ☺←¢
      {[&] { screen.endLine(); }, "\x1b[6;1H"},
      {[&] { screen.writeText(""); }, ""},
      {[&] { screen.writeText(text::fromBytes(std::string("\0 ", 2))); }, "\x1b[6;3H"},
      {[&] { screen.clearScreen(); }, "\x1b[5;10H     \x1b[1;1H"},
      {[&] { screen.setCursor(25, 75); }, "\x1b[25;75H"},
      {[&] { screen.writeText("ABCDEF"); }, "ABCDEF\x1b[24;1H"},  // last cell: then placed
  };
  for (const Step& step : steps) {
    int sendsBefore = rig.record.sends;
    step.operation();
    EXPECT_EQ(takeSent(rig.record), step.sent);
    EXPECT_LE(rig.record.sends - sendsBefore, 1) << "one write per operation";
  }
}

TEST(TerminalBackend, ScrollRewritesOnlyTheCellsThatDiffer) {
  Rig rig;
  Screen& screen = *rig.screen;
  screen.clearScreen();
  screen.setCursor(23, 1);
  screen.writeText("same");
  screen.setCursor(24, 1);
  screen.writeText("same!");
  takeSent(rig.record);
  screen.endLine();
  // Row 22 takes row 23's "same", row 23 row 24's "same!" (only the "!" is new), row 24 becomes
  // blank.
  EXPECT_EQ(takeSent(rig.record), "\x1b[22;1Hsame\x1b[23;5H!\x1b[24;1H     \x1b[24;1H");
}

TEST(TerminalBackend, AsciiTerminalGetsTheLikenessOfEachGlyph) {
  Rig rig(GlyphSet::ASCII);
  rig.screen->clearScreen();
  takeSent(rig.record);
  rig.screen->writeText(text::fromBytes("\x82t\x82 \x90\x1b\x10\x18\xb0\xc4\xb3\x01"));
  EXPECT_EQ(takeSent(rig.record), "ete E<>^#-|?");
}

// Arbitrary texts, full of escape sequences and C1 codes that callers might have typed, go
// through the model and the backend into a terminal that fails the test on any control byte the
// backend did not mean to send; what the terminal then shows must be the model's glyphs.
TEST(TerminalBackend, ShowsTheModelAndNothingButItsGlyphs) {
  struct Case {
    GlyphSet glyphs;
    int columns;
    TerminalSize size;
    TerminalSize shown;  // the terminal as the backend should take it
  } cases[] = {
      {GlyphSet::UTF8, 80, {25, 80}, {25, 80}}, {GlyphSet::ASCII, 80, {25, 80}, {25, 80}},
      {GlyphSet::UTF8, 80, {24, 80}, {24, 80}}, {GlyphSet::UTF8, 80, {30, 100}, {30, 100}},
      {GlyphSet::UTF8, 40, {25, 40}, {25, 40}}, {GlyphSet::ASCII, 40, {20, 30}, {20, 30}},
      {GlyphSet::UTF8, 80, {0, 0}, {25, 80}},
  };
  const std::string hostile[] = {"\x1b]0;owned\x07",
                                 "\x1b[2J",
                                 "\x9b"
                                 "31m",
                                 "\x1bP+q\x1b\\",
                                 "\x90\x9d\x9c\x8d",
                                 "\r\n\t\f\v"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.rows) + "x" + std::to_string(c.size.columns) +
                 (c.glyphs == GlyphSet::UTF8 ? " UTF-8" : " ASCII"));
    Rig rig(c.glyphs, c.columns, c.size);
    Screen& screen = *rig.screen;
    VirtualTerminal terminal(c.shown, c.glyphs, c.columns, failAtFault);
    std::mt19937 random(1984);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
    int bells = 0;
    for (int step = 0; step < 400; ++step) {
      int choice = step == 0 ? 0 : pick(0, 9);
      if (choice == 0) {
        screen.clearScreen();
      } else if (choice <= 2) {
        screen.setCursor(pick(1, SCREEN_ROWS), pick(1, c.columns));
      } else if (choice == 3) {
        screen.endLine();
      } else {
        std::string bytes;
        int length = pick(0, choice == 9 ? 200 : 30);
        while (static_cast<int>(bytes.size()) < length) {
          int kind = pick(0, 9);
          if (kind == 0)
            bytes += hostile[pick(0, 5)];
          else if (kind <= 3)
            bytes += static_cast<char>(pick(0x20, 0x7E));
          else
            bytes += static_cast<char>(pick(0, 255));
        }
        for (char b : bytes)
          bells += b == '\a';
        screen.writeText(text::fromBytes(bytes));
      }
      terminal.feed(takeSent(rig.record));
      ASSERT_FALSE(terminal.midSequence()) << "step " << step;
      int rows = std::min(SCREEN_ROWS, c.shown.rows);
      int columns = std::min(c.columns, c.shown.columns);
      for (int r = 1; r <= c.shown.rows; ++r) {
        for (int col = 1; col <= c.shown.columns; ++col) {
          std::string expected = r <= rows && col <= columns
                                     ? glyphOf(screen.cell(r, col), c.glyphs)
                                     : std::string(" ");
          ASSERT_EQ(terminal.cell(r, col), expected)
              << "step " << step << " at " << r << "," << col;
        }
      }
      ASSERT_EQ(terminal.row(), std::min(screen.cursorRow(), rows)) << "step " << step;
      ASSERT_EQ(terminal.column(), std::min(screen.cursorColumn(), columns)) << "step " << step;
    }
    EXPECT_EQ(terminal.bells(), bells);
  }
}

TEST(TerminalBackend, ResizedTerminalIsClearedAndDrawnAgain) {
  Rig rig;
  Screen& screen = *rig.screen;
  screen.clearScreen();
  screen.setCursor(3, 3);
  screen.writeText("kept");
  takeSent(rig.record);
  rig.record.size = TerminalSize{30, 90};
  screen.endLine();
  EXPECT_EQ(takeSent(rig.record), "\x1b[H\x1b[2J\x1b[3;3Hkept\x1b[4;1H");
}

TEST(TerminalBackend, SecondBellWaitsForTheFirstAndFinishWaitsForTheLast) {
  Rig rig;
  TerminalRecord& record = rig.record;
  rig.backend->finish();
  rig.backend->ringBell();
  EXPECT_EQ(takeSent(record), "\a");
  record.now += milliseconds(100);
  rig.backend->ringBell();
  EXPECT_EQ(takeSent(record), "\a");
  record.now += milliseconds(50);
  rig.backend->finish();
  rig.backend->finish();
  EXPECT_EQ(record.waits, (std::vector<milliseconds>{milliseconds(150), milliseconds(200)}));

  record.waits.clear();
  record.now += milliseconds(1000);
  rig.screen->writeText("\a\a");
  rig.backend->finish();
  EXPECT_EQ(record.waits, (std::vector<milliseconds>{BELL_TONE_LENGTH, BELL_TONE_LENGTH}));
  EXPECT_EQ(takeSent(record), "\a\a\x1b[H\x1b[2J");  // the bells ring before the text is shown
}

}  // namespace
}  // namespace quorlist
