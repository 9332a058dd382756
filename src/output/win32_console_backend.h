// Shows the screen model on a Windows console through the console's own cell interface: each
// cell is written as the UTF-16 glyph of its byte (cp437.h), never as the byte, so that nothing a
// caller typed can act on the console. The backend keeps a copy of what the console shows and
// after each screen operation writes only the rows that changed, then puts the console's cursor
// where the model's stands. The model uses the 25 x SCREEN_COLUMNS cells from the top-left of
// the console's window; rows and columns beyond the console are not shown.
//
// The bell is a tone of 800 Hz for BELL_TONE_MILLISECONDS, played on a thread beside the run: the
// run goes on while it sounds, a bell that comes while a tone sounds joins that tone, and
// finish() waits only for the tone in progress. So no caller can keep the node busy with a name
// full of bells.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "output/screen.h"

namespace quorlist {

inline constexpr int BELL_TONE_HERTZ = 800;
inline constexpr std::chrono::milliseconds BELL_TONE_MILLISECONDS{250};

// The console as the backend needs it; a test puts a recorder in its place. Rows and columns
// are 1-based and relative to the model's area. Nothing here can fail the run.
class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  // Writes `glyphs` into the cells from (row, column) on; the cursor does not move.
  virtual void writeCells(int row, int column, std::u16string_view glyphs) = 0;
  virtual void placeCursor(int row, int column) = 0;
  // Sounds the tone; returns once it has ended. Called on the bell thread.
  virtual void soundTone(int hertz, std::chrono::milliseconds length) = 0;
};

class Win32ConsoleBackend : public ScreenBackend {
 public:
  // `rows` and `columns`: how much of the model's area the console has room for.
  Win32ConsoleBackend(std::unique_ptr<ConsoleDevice> device, int rows, int columns);
  ~Win32ConsoleBackend() override;
  Win32ConsoleBackend(const Win32ConsoleBackend&) = delete;
  Win32ConsoleBackend& operator=(const Win32ConsoleBackend&) = delete;

  void showScreen(const Screen& screen) override;
  void ringBell(const Screen& screen) override;
  void finish(const Screen& screen) override;

 private:
  std::u16string rowGlyphs(const Screen& screen, int row) const;
  void waitForTone();

  std::shared_ptr<ConsoleDevice> device_;
  int rows_;
  int columns_;
  // What the console shows in each visible row; empty until the row was first written.
  std::vector<std::u16string> shown_;
  // The thread of the tone last started, and whether that tone still sounds.
  std::thread bell_;
  std::shared_ptr<std::atomic<bool>> sounding_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace quorlist
