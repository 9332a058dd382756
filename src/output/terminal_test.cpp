#include "output/terminal_backend.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "output/terminal.h"
#include "testing/virtual_terminal.h"

namespace quorlist {
namespace {

using Clock = TerminalDevice::Clock;
using std::chrono::milliseconds;
using testing::glyphOf;
using testing::VirtualTerminal;

// What the backend did to the terminal, kept outside the device that the backend owns. The
// terminal takes `room` more bytes and then stops (Ctrl-S) until `resumesAt`, if ever.
struct TerminalRecord {
  static constexpr std::size_t UNLIMITED = static_cast<std::size_t>(-1);
  std::string sent;
  int sends = 0;
  int sizeQueries = 0;
  TerminalSize size{SCREEN_ROWS, WIDE_SCREEN_COLUMNS};
  bool resized = false;
  Clock::time_point now{};
  std::vector<milliseconds> waits;
  std::size_t room = UNLIMITED;
  std::optional<Clock::time_point> resumesAt;
  bool lost = false;
};

class RecordingTerminal : public TerminalDevice {
 public:
  explicit RecordingTerminal(TerminalRecord& record) : record_(record) {}
  std::size_t send(std::string_view bytes) override {
    EXPECT_FALSE(record_.lost) << "sent to a terminal that is gone";
    ++record_.sends;
    std::size_t taken = std::min(bytes.size(), record_.room);
    if (record_.room != TerminalRecord::UNLIMITED) record_.room -= taken;
    record_.sent += bytes.substr(0, taken);
    return taken;
  }
  bool waitForRoom(Clock::time_point deadline) override {
    Clock::time_point until = deadline;
    if (record_.resumesAt && *record_.resumesAt < deadline) until = *record_.resumesAt;
    sleepUntil(std::max(until, record_.now));
    if (until == deadline) return false;
    record_.room = TerminalRecord::UNLIMITED;
    return true;
  }
  bool lost() const override { return record_.lost; }
  TerminalSize size() override {
    ++record_.sizeQueries;
    return record_.size;
  }
  bool resized() override { return std::exchange(record_.resized, false); }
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
  // Lets a frame's time pass, so that the next screen operation is sent at once.
  void nextFrame() { record.now += FRAME_INTERVAL; }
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
    rig.nextFrame();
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
  rig.backend->finish(*rig.screen);
  takeSent(rig.record);
  rig.nextFrame();
  screen.endLine();
  // Row 22 takes row 23's "same", row 23 row 24's "same!" (only the "!" is new), row 24 becomes
  // blank.
  EXPECT_EQ(takeSent(rig.record), "\x1b[22;1Hsame\x1b[23;5H!\x1b[24;1H     \x1b[24;1H");
}

TEST(TerminalBackend, AsciiTerminalGetsTheLikenessOfEachGlyph) {
  Rig rig(GlyphSet::ASCII);
  rig.screen->clearScreen();
  takeSent(rig.record);
  rig.nextFrame();
  rig.screen->writeText(text::fromBytes("\x82t\x82 \x90\x1b\x10\x18\xb0\xc4\xb3\x01"));
  EXPECT_EQ(takeSent(rig.record), "ete E<>^#-|?");
}

// Whether the terminal shows every cell of the model that fits, `scrolled` rows up, and blanks
// beyond.
::testing::AssertionResult showsTheCells(const VirtualTerminal& terminal, const Screen& screen,
                                         TerminalSize shown, GlyphSet glyphs, int scrolled = 0) {
  int rows = std::min(SCREEN_ROWS, shown.rows);
  int columns = std::min(screen.columns(), shown.columns);
  for (int r = 1; r <= shown.rows; ++r) {
    int modelRow = r + scrolled;
    for (int col = 1; col <= shown.columns; ++col) {
      std::string expected = modelRow <= rows && col <= columns
                                 ? glyphOf(screen.cell(modelRow, col), glyphs)
                                 : std::string(" ");
      if (terminal.cell(r, col) != expected) {
        return ::testing::AssertionFailure()
               << "at " << r << "," << col << ": \"" << terminal.cell(r, col) << "\" for \""
               << expected << "\"";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult cursorAt(const VirtualTerminal& terminal, int row, int column) {
  if (terminal.row() == row && terminal.column() == column) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cursor at " << terminal.row() << "," << terminal.column()
                                       << " for " << row << "," << column;
}

// The model's cells, with the cursor where the model's stands.
::testing::AssertionResult showsTheModel(const VirtualTerminal& terminal, const Screen& screen,
                                         TerminalSize shown, GlyphSet glyphs) {
  ::testing::AssertionResult cells = showsTheCells(terminal, screen, shown, glyphs);
  if (!cells) return cells;
  return cursorAt(terminal, std::min(screen.cursorRow(), std::min(SCREEN_ROWS, shown.rows)),
                  std::min(screen.cursorColumn(), std::min(screen.columns(), shown.columns)));
}

// The terminal once the run has left it: the model's cells, and the cursor at column 1 of the
// line below the lowest row that shows a glyph other than a blank; where that line lies past the
// terminal's last row, the terminal has scrolled up one line to make it.
::testing::AssertionResult showsTheEnd(const VirtualTerminal& terminal, const Screen& screen,
                                       TerminalSize shown, GlyphSet glyphs) {
  int lowest = 0;
  for (int r = 1; r <= std::min(SCREEN_ROWS, shown.rows); ++r)
    for (int col = 1; col <= std::min(screen.columns(), shown.columns); ++col)
      if (glyphOf(screen.cell(r, col), glyphs) != glyphOf(' ', glyphs)) lowest = r;
  int scrolled = lowest == shown.rows ? 1 : 0;
  ::testing::AssertionResult cells = showsTheCells(terminal, screen, shown, glyphs, scrolled);
  if (!cells) return cells;
  return cursorAt(terminal, lowest + 1 - scrolled, 1);
}

// Arbitrary texts, full of escape sequences and C1 codes that callers might have typed, go
// through the model and the backend into a terminal that fails the test on any control byte the
// backend did not mean to send; whenever a frame is due, and at the end, what the terminal shows
// must be the model's glyphs. A terminal that stalls takes only part of what it is sent, at
// random; the rest must follow in later frames, in order, so that the end is still exact.
TEST(TerminalBackend, ShowsTheModelAndNothingButItsGlyphs) {
  struct Case {
    GlyphSet glyphs;
    int columns;
    TerminalSize size;
    TerminalSize shown;  // the terminal as the backend should take it
    bool stalls;
  } cases[] = {
      {GlyphSet::UTF8, 80, {25, 80}, {25, 80}, false},
      {GlyphSet::ASCII, 80, {25, 80}, {25, 80}, false},
      {GlyphSet::UTF8, 80, {24, 80}, {24, 80}, false},
      {GlyphSet::UTF8, 80, {30, 100}, {30, 100}, false},
      {GlyphSet::UTF8, 40, {25, 40}, {25, 40}, false},
      {GlyphSet::ASCII, 40, {20, 30}, {20, 30}, false},
      {GlyphSet::UTF8, 80, {0, 0}, {25, 80}, false},
      {GlyphSet::UTF8, 80, {25, 80}, {25, 80}, true},
      {GlyphSet::ASCII, 40, {20, 30}, {20, 30}, true},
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
                 (c.glyphs == GlyphSet::UTF8 ? " UTF-8" : " ASCII") +
                 (c.stalls ? " stalling" : ""));
    Rig rig(c.glyphs, c.columns, c.size);
    Screen& screen = *rig.screen;
    VirtualTerminal terminal(c.shown, c.glyphs, c.columns, failAtFault);
    std::mt19937 random(1984);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
    int bells = 0;
    for (int step = 0; step < 400; ++step) {
      bool frameDue = step == 0 || pick(0, 1) == 0;
      rig.record.now += frameDue ? FRAME_INTERVAL : milliseconds(pick(0, 5));
      if (c.stalls) rig.record.room = static_cast<std::size_t>(pick(0, 60));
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
      if (frameDue && !c.stalls) {
        ASSERT_FALSE(terminal.midSequence()) << "step " << step;
        ASSERT_TRUE(showsTheModel(terminal, screen, c.shown, c.glyphs)) << "step " << step;
      }
    }
    rig.record.resumesAt = rig.record.now;
    rig.backend->finish(*rig.screen);
    terminal.feed(takeSent(rig.record));
    EXPECT_FALSE(terminal.midSequence());
    EXPECT_TRUE(showsTheEnd(terminal, screen, c.shown, c.glyphs));
    EXPECT_GE(terminal.bells(), bells > 0 ? 1 : 0);
    EXPECT_LE(terminal.bells(), bells);
  }
}

// At the end the terminal's cursor goes to the start of the line below the last row the run
// used, so that a shell's prompt does not stick to the error report or the last entry; the
// model's own cursor is not moved.
TEST(TerminalBackend, LeavesTheTerminalsCursorBelowTheLowestRowShown) {
  struct Case {
    const char* what;
    TerminalSize size;
    std::function<void(Screen&)> draw;
    int cursorRow;  // where the terminal's cursor ends, in column 1
    int scrolled;   // lines the terminal scrolled to make room
  } cases[] = {
      {"an error report behind the cursor",
       {25, 80},
       [](Screen& s) {
         s.endLine();
         s.writeText("Error 53 at pgm-ctr: 10");
       },
       3,
       0},
      {"entries ended by a line end",
       {25, 80},
       [](Screen& s) {
         s.setCursor(5, 1);
         s.writeText("ONE");
         s.endLine();
         s.writeText("TWO");
         s.endLine();
       },
       7,
       0},
      {"the cursor above the last row shown",
       {25, 80},
       [](Screen& s) {
         s.setCursor(9, 1);
         s.writeText("low");
         s.setCursor(2, 5);
       },
       10,
       0},
      {"a row of blanks only",
       {25, 80},
       [](Screen& s) { s.writeText(text::fromBytes(std::string(3, '\xff'))); },
       1,
       0},
      {"row 25 on a terminal of 25 rows",
       {25, 80},
       [](Screen& s) {
         s.setCursor(25, 1);
         s.writeText("last");
         s.endLine();
       },
       25,
       1},
      {"row 25 on a taller terminal",
       {30, 80},
       [](Screen& s) {
         s.setCursor(25, 1);
         s.writeText("last");
         s.endLine();
       },
       26,
       0},
      {"row 24 on a terminal of 24 rows",
       {24, 80},
       [](Screen& s) {
         s.setCursor(24, 1);
         s.writeText("last");
       },
       24,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig(GlyphSet::UTF8, WIDE_SCREEN_COLUMNS, c.size);
    VirtualTerminal terminal(c.size, GlyphSet::UTF8, WIDE_SCREEN_COLUMNS, failAtFault);
    rig.screen->clearScreen();
    c.draw(*rig.screen);
    int modelRow = rig.screen->cursorRow();
    int modelColumn = rig.screen->cursorColumn();
    rig.backend->finish(*rig.screen);
    terminal.feed(takeSent(rig.record));
    EXPECT_TRUE(cursorAt(terminal, c.cursorRow, 1));
    EXPECT_TRUE(showsTheCells(terminal, *rig.screen, c.size, GlyphSet::UTF8, c.scrolled));
    EXPECT_EQ(rig.screen->cursorRow(), modelRow);
    EXPECT_EQ(rig.screen->cursorColumn(), modelColumn);
  }
}

TEST(TerminalBackend, ResizedTerminalIsClearedAndDrawnAgain) {
  Rig rig;
  Screen& screen = *rig.screen;
  screen.clearScreen();
  screen.setCursor(3, 3);
  screen.writeText("kept");
  rig.backend->finish(*rig.screen);
  takeSent(rig.record);
  rig.record.size = TerminalSize{30, 90};
  rig.record.resized = true;
  rig.nextFrame();
  screen.endLine();
  EXPECT_EQ(takeSent(rig.record), "\x1b[H\x1b[2J\x1b[3;3Hkept\x1b[4;1H");
}

// A burst of operations within one frame reaches the terminal as one write of the end result,
// with one size query; the next write comes a frame later, and finish() sends the rest.
TEST(TerminalBackend, SendsAFrameAtMostOncePerInterval) {
  Rig rig;
  Screen& screen = *rig.screen;
  VirtualTerminal terminal({SCREEN_ROWS, WIDE_SCREEN_COLUMNS}, GlyphSet::UTF8, WIDE_SCREEN_COLUMNS,
                           failAtFault);
  screen.clearScreen();
  for (int line = 0; line < 1000; ++line) {
    screen.setCursor(5 + line % 21, 1);
    screen.writeText(text::fromBytes("caller " + std::to_string(line)));
    screen.endLine();
    if (line == 499) rig.nextFrame();
  }
  EXPECT_EQ(rig.record.sends, 2);
  EXPECT_EQ(rig.record.sizeQueries, 1);
  rig.backend->finish(*rig.screen);
  EXPECT_EQ(rig.record.sends, 3);
  terminal.feed(takeSent(rig.record));
  EXPECT_TRUE(showsTheEnd(terminal, screen, {SCREEN_ROWS, WIDE_SCREEN_COLUMNS}, GlyphSet::UTF8));
  EXPECT_TRUE(rig.record.waits.empty());
}

// The terminal is brought up to date before the bell sounds, in the same write. A bell that
// comes while a tone sounds joins it; finish() waits only for the tone in progress.
TEST(TerminalBackend, BellsJoinTheToneThatSounds) {
  Rig rig;
  TerminalRecord& record = rig.record;
  Screen& screen = *rig.screen;
  screen.clearScreen();
  screen.writeText("before");
  takeSent(record);
  screen.writeText("x\ay");
  EXPECT_EQ(takeSent(record), "beforex\a");
  struct Step {
    milliseconds later;
    int bells;
    std::string sent;
  } steps[] = {
      {milliseconds(0), 24, ""},   {milliseconds(100), 1, ""},   {milliseconds(149), 3, ""},
      {milliseconds(1), 1, "y\a"}, {milliseconds(300), 2, "\a"}, {milliseconds(10), 1, ""},
  };
  for (const Step& step : steps) {
    record.now += step.later;
    for (int bell = 0; bell < step.bells; ++bell)
      rig.backend->ringBell(*rig.screen);
    EXPECT_EQ(takeSent(record), step.sent) << step.later.count() << " ms later";
  }
  EXPECT_TRUE(record.waits.empty());
  rig.backend->finish(*rig.screen);
  EXPECT_EQ(record.waits, std::vector<milliseconds>{milliseconds(240)});

  // Eleven callers with names of 24 bells: the whole listing waits for at most one tone.
  Rig names;
  names.screen->clearScreen();
  for (int caller = 0; caller < 11; ++caller) {
    names.record.now += milliseconds(1);
    names.screen->setCursor(5 + caller, 1);
    names.screen->writeText(text::fromBytes(std::string(24, '\a') + " on at 21:04:33"));
    names.screen->endLine();
  }
  names.backend->finish(*names.screen);
  milliseconds waited{0};
  for (milliseconds wait : names.record.waits)
    waited += wait;
  EXPECT_LE(waited, BELL_TONE_LENGTH);
}

// A terminal stopped with Ctrl-S takes nothing; the run is not held. What was not taken goes
// first once the terminal takes bytes again, and the end is the model exactly; a terminal that
// stays stopped is waited for at most FINAL_FRAME_WAIT at the end.
TEST(TerminalBackend, StoppedTerminalNeverHoldsTheRun) {
  struct Case {
    std::size_t room;                     // bytes taken before the terminal stops
    std::optional<milliseconds> resumes;  // after the last operation, if at all
    bool showsTheEnd;
  } cases[] = {
      {0, std::nullopt, false},     {25, std::nullopt, false},      {25, milliseconds(400), true},
      {0, milliseconds(999), true}, {0, milliseconds(1500), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.room) + " bytes taken");
    Rig rig;
    rig.record.room = c.room;
    Screen& screen = *rig.screen;
    screen.clearScreen();
    for (int caller = 0; caller < 40; ++caller) {
      rig.nextFrame();
      screen.setCursor(std::min(5 + caller, SCREEN_ROWS), 1);
      screen.writeText(text::fromBytes("caller \a" + std::to_string(caller)));
      screen.endLine();
    }
    EXPECT_TRUE(rig.record.waits.empty()) << "the run waited for the terminal";
    Clock::time_point end = rig.record.now;
    if (c.resumes) rig.record.resumesAt = end + *c.resumes;
    rig.backend->finish(*rig.screen);
    EXPECT_LE(rig.record.now - end, FINAL_FRAME_WAIT + BELL_TONE_LENGTH);
    if (!c.showsTheEnd) continue;
    VirtualTerminal terminal({SCREEN_ROWS, WIDE_SCREEN_COLUMNS}, GlyphSet::UTF8,
                             WIDE_SCREEN_COLUMNS, failAtFault);
    terminal.feed(takeSent(rig.record));
    EXPECT_TRUE(showsTheEnd(terminal, screen, {SCREEN_ROWS, WIDE_SCREEN_COLUMNS}, GlyphSet::UTF8));
  }
}

// A terminal that hung up is sent nothing more, and the run does not wait for it.
TEST(TerminalBackend, LostTerminalGoesSilent) {
  Rig rig;
  Screen& screen = *rig.screen;
  screen.clearScreen();
  screen.writeText("\a");
  rig.record.lost = true;
  int sends = rig.record.sends;
  for (int caller = 0; caller < 10; ++caller) {
    rig.nextFrame();
    screen.writeText("\acaller");
    screen.endLine();
  }
  rig.backend->finish(*rig.screen);
  EXPECT_EQ(rig.record.sends, sends);
  EXPECT_TRUE(rig.record.waits.empty());
}

// The terminal device on the program's side of a pseudo-terminal; the test holds the other
// side, as a terminal window would.
struct PseudoTerminal {
  PseudoTerminal() {
    window = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(window, 0);
    EXPECT_EQ(::grantpt(window), 0);
    EXPECT_EQ(::unlockpt(window), 0);
    resize(25, 80);
    program = ::open(::ptsname(window), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    EXPECT_GE(program, 0);
    device = terminalOn(program);
  }
  ~PseudoTerminal() {
    device.reset();
    if (window >= 0) ::close(window);
  }
  // Sets the size as a terminal window does; no SIGWINCH reaches the test, whose controlling
  // terminal this is not.
  void resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    EXPECT_EQ(::ioctl(window, TIOCSWINSZ, &size), 0);
  }
  std::string read() {
    char buffer[256];
    ssize_t got = ::read(window, buffer, sizeof buffer);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
  }
  int window = -1;
  int program = -1;
  std::unique_ptr<TerminalDevice> device;
};

TEST(PosixTerminal, LearnsOfAResizeFromTheSignal) {
  PseudoTerminal pty;
  EXPECT_EQ(pty.device->size(), (TerminalSize{25, 80}));
  EXPECT_FALSE(pty.device->resized());
  pty.resize(30, 100);
  ::raise(SIGWINCH);
  EXPECT_TRUE(pty.device->resized());
  EXPECT_FALSE(pty.device->resized());
  EXPECT_EQ(pty.device->size(), (TerminalSize{30, 100}));
}

// Stopped output (Ctrl-S) takes nothing and does not block; started again it takes the bytes.
// Once the window is gone the terminal is lost and waits for nothing.
TEST(PosixTerminal, StoppedOutputTakesNothingAndAHangUpIsLost) {
  PseudoTerminal pty;
  TerminalDevice& device = *pty.device;
  ASSERT_EQ(::tcflow(pty.program, TCOOFF), 0);
  EXPECT_EQ(device.send("hello"), 0u);
  EXPECT_FALSE(device.waitForRoom(device.now() + milliseconds(20)));
  EXPECT_FALSE(device.lost());
  ASSERT_EQ(::tcflow(pty.program, TCOON), 0);
  EXPECT_TRUE(device.waitForRoom(device.now() + milliseconds(1000)));
  EXPECT_EQ(device.send("hello"), 5u);
  EXPECT_EQ(pty.read(), "hello");

  ::close(pty.window);
  pty.window = -1;
  EXPECT_EQ(device.send("gone"), 0u);
  EXPECT_TRUE(device.lost());
  Clock::time_point before = device.now();
  EXPECT_FALSE(device.waitForRoom(before + milliseconds(1000)));
  EXPECT_LT(device.now() - before, milliseconds(500));
}

}  // namespace
}  // namespace quorlist
