#include "output/win32_console_backend.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "output/cp437.h"

namespace quorlist {
namespace {

// What the backend did to the console, kept outside the device that the backend owns. A tone
// lasts until the test lets it end.
struct ConsoleRecord {
  struct Write {
    int row;
    std::u16string glyphs;
  };
  std::vector<Write> writes;
  int cursorRow = 0;
  int cursorColumn = 0;

  std::mutex mutex;
  std::condition_variable changed;
  int tonesStarted = 0;
  int tonesEnded = 0;
  bool tonesMayEnd = true;
};

class RecordingConsole : public ConsoleDevice {
 public:
  explicit RecordingConsole(ConsoleRecord& record) : record_(record) {}
  void writeCells(int row, int column, std::u16string_view glyphs) override {
    EXPECT_EQ(column, 1);
    record_.writes.push_back({row, std::u16string(glyphs)});
  }
  void placeCursor(int row, int column) override {
    record_.cursorRow = row;
    record_.cursorColumn = column;
  }
  void soundTone(int hertz, std::chrono::milliseconds length) override {
    EXPECT_EQ(hertz, 800);
    EXPECT_EQ(length.count(), 250);
    std::unique_lock<std::mutex> lock(record_.mutex);
    ++record_.tonesStarted;
    record_.changed.notify_all();
    record_.changed.wait(lock, [&] { return record_.tonesMayEnd; });
    ++record_.tonesEnded;
  }

 private:
  ConsoleRecord& record_;
};

struct Rig {
  explicit Rig(int rows = SCREEN_ROWS, int columns = WIDE_SCREEN_COLUMNS, int screenColumns = 80)
      : backend(std::make_unique<RecordingConsole>(record), rows, columns),
        screen(screenColumns, backend) {}
  ConsoleRecord record;
  Win32ConsoleBackend backend;
  Screen screen;
};

std::u16string glyphsOf(const std::string& bytes, std::size_t width) {
  std::u16string glyphs;
  for (unsigned char c : bytes)
    glyphs.push_back(cp437Utf16(c));
  glyphs.resize(width, u' ');
  return glyphs;
}

TEST(Win32ConsoleBackendTest, WritesEveryRowOnceThenOnlyTheRowsThatChanged) {
  Rig rig;
  rig.screen.clearScreen();
  EXPECT_EQ(rig.record.writes.size(), 25u);
  rig.record.writes.clear();
  rig.screen.setCursor(3, 1);
  rig.screen.writeText(text::fromBytes("\x01 caller\x07\x1b[2J \xc9\xcd\xbb"));
  ASSERT_EQ(rig.record.writes.size(), 1u);
  EXPECT_EQ(rig.record.writes[0].row, 3);
  // Every byte is shown as its glyph: a face, a bell sign, an arrow, box corners, never the
  // control code itself.
  EXPECT_EQ(rig.record.writes[0].glyphs, glyphsOf(rig.screen.rowBytes(3), 80));
  EXPECT_EQ(rig.record.writes[0].glyphs.substr(0, 2), u"\u263a ");
  for (char16_t glyph : rig.record.writes[0].glyphs)
    EXPECT_GE(glyph, 0x20) << static_cast<int>(glyph);
  EXPECT_EQ(rig.record.cursorRow, rig.screen.cursorRow());
  EXPECT_EQ(rig.record.cursorColumn, rig.screen.cursorColumn());
}

TEST(Win32ConsoleBackendTest, ShowsOnlyWhatTheConsoleHasRoomFor) {
  Rig rig(/*rows=*/10, /*columns=*/40, /*screenColumns=*/40);
  rig.screen.clearScreen();
  EXPECT_EQ(rig.record.writes.size(), 10u);
  for (const ConsoleRecord::Write& write : rig.record.writes)
    EXPECT_EQ(write.glyphs.size(), 40u);
  rig.record.cursorRow = 0;
  rig.screen.setCursor(20, 5);
  EXPECT_EQ(rig.record.cursorRow, 0) << "a cursor outside the console is not placed";
}

TEST(Win32ConsoleBackendTest, TheBellSoundsBesideTheRunAndBellsJoinTheToneThatSounds) {
  Rig rig;
  rig.record.tonesMayEnd = false;
  rig.backend.ringBell(rig.screen);
  {
    std::unique_lock<std::mutex> lock(rig.record.mutex);
    rig.record.changed.wait(lock, [&] { return rig.record.tonesStarted == 1; });
  }
  // The run goes on while the tone sounds; bells meanwhile join it instead of queueing.
  for (int bell = 0; bell < 24; ++bell)
    rig.backend.ringBell(rig.screen);
  {
    std::unique_lock<std::mutex> lock(rig.record.mutex);
    EXPECT_EQ(rig.record.tonesEnded, 0);
    rig.record.tonesMayEnd = true;
    rig.record.changed.notify_all();
  }
  rig.backend.finish(rig.screen);
  EXPECT_EQ(rig.record.tonesStarted, 1);
  EXPECT_EQ(rig.record.tonesEnded, 1);
  // Once the tone has ended, the next bell sounds again.
  rig.backend.ringBell(rig.screen);
  rig.backend.finish(rig.screen);
  EXPECT_EQ(rig.record.tonesStarted, 2);
}

}  // namespace
}  // namespace quorlist
