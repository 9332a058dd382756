#include "output/terminal_backend.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "output/cp437.h"

namespace quorlist {
namespace {

using Clock = TerminalDevice::Clock;
using std::chrono::milliseconds;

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

// A terminal that understands exactly what the backend may send: cursor placement, the clear,
// the bell and printable characters. Anything else that a real terminal would act on, and any
// write that would make the terminal wrap or scroll, is a test failure.
class VirtualTerminal {
 public:
  VirtualTerminal(TerminalSize size, bool utf8) : utf8_(utf8) { resize(size); }

  void resize(TerminalSize size) {
    size_ = size;
    cells_.assign(static_cast<std::size_t>(size.rows),
                  std::vector<std::string>(static_cast<std::size_t>(size.columns), "<old>"));
    row_ = 1;
    column_ = 1;
    wrapWaiting_ = false;
  }

  void feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();)
      i = feedOne(bytes, i);
  }

  const std::string& cell(int row, int column) const {
    return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  }
  int row() const { return row_; }
  int column() const { return column_; }
  int bells = 0;

 private:
  std::size_t feedOne(std::string_view bytes, std::size_t i) {
    unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0x1B) return feedEscape(bytes, i);
    if (byte == 0x07) {
      ++bells;
      return i + 1;
    }
    if (byte < 0x20 || byte == 0x7F) {
      ADD_FAILURE() << "control byte " << int{byte} << " sent";
      return i + 1;
    }
    if (byte < 0x80) {
      put(std::string(1, static_cast<char>(byte)));
      return i + 1;
    }
    if (!utf8_) {
      ADD_FAILURE() << "byte " << int{byte} << " sent to an ASCII terminal";
      return i + 1;
    }
    return feedUtf8(bytes, i);
  }

  std::size_t feedUtf8(std::string_view bytes, std::size_t i) {
    unsigned char lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length > bytes.size()) {
      ADD_FAILURE() << "broken UTF-8 at byte " << i;
      return i + 1;
    }
    char32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      unsigned char next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) ADD_FAILURE() << "broken UTF-8 at byte " << i + k;
      code = (code << 6) | (next & 0x3F);
    }
    if (code < 0xA0)
      ADD_FAILURE() << "C1 control or overlong form U+" << std::hex << static_cast<unsigned>(code);
    put(std::string(bytes.substr(i, length)));
    return i + length;
  }

  std::size_t feedEscape(std::string_view bytes, std::size_t i) {
    std::size_t final = i + 2;
    while (final < bytes.size() && (std::isdigit(bytes[final]) || bytes[final] == ';'))
      ++final;
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[' || final >= bytes.size()) {
      ADD_FAILURE() << "unknown escape sequence at byte " << i;
      return i + 1;
    }
    std::string parameters(bytes.substr(i + 2, final - i - 2));
    if (bytes[final] == 'J' && parameters == "2") {
      for (auto& r : cells_)
        r.assign(r.size(), " ");
    } else if (bytes[final] == 'H') {
      place(parameters);
    } else {
      ADD_FAILURE() << "unknown sequence ESC [" << parameters << bytes[final];
    }
    return final + 1;
  }

  void place(const std::string& parameters) {
    int r = 1;
    int c = 1;
    if (!parameters.empty() && std::sscanf(parameters.c_str(), "%d;%d", &r, &c) != 2) {
      ADD_FAILURE() << "bad cursor placement " << parameters;
    }
    EXPECT_TRUE(r >= 1 && r <= size_.rows && c >= 1 && c <= size_.columns)
        << "cursor placed off the terminal at " << r << ";" << c;
    row_ = r;
    column_ = c;
    wrapWaiting_ = false;
  }

  void put(std::string glyph) {
    if (wrapWaiting_) {
      ADD_FAILURE() << "character after the last column of row " << row_ << ": the terminal wraps";
      return;
    }
    cells_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)] = glyph;
    if (column_ < size_.columns) {
      ++column_;
    } else {
      wrapWaiting_ = true;
    }
  }

  bool utf8_;
  TerminalSize size_{};
  std::vector<std::vector<std::string>> cells_;
  int row_ = 1;
  int column_ = 1;
  bool wrapWaiting_ = false;
};

std::string glyphOf(unsigned char code, GlyphSet glyphs) {
  if (glyphs == GlyphSet::UTF8) return std::string(cp437Utf8(code));
  return std::string(1, cp437Ascii(code));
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
    VirtualTerminal terminal(c.shown, c.glyphs == GlyphSet::UTF8);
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
    EXPECT_EQ(terminal.bells, bells);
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
