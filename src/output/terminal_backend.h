// Shows the screen model on a terminal that understands the common cursor addressing
// (ESC [ row ; column H) and clearing (ESC [ 2 J). The backend keeps its own copy of what the
// terminal shows and after each screen operation sends only the cells that changed, then puts
// the terminal's cursor where the model's stands. Every cell goes out as the glyph of its byte
// (cp437.h), so no byte that a caller typed ever reaches the terminal as a control character:
// the only control bytes sent are the backend's own addressing, the clear and the bell.
//
// The model uses the terminal's top-left 25 x SCREEN_COLUMNS cells. On a smaller terminal only
// the rows and columns that fit are shown; nothing is written where it would scroll the terminal.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "output/screen.h"

namespace quorlist {

struct TerminalSize {
  int rows;
  int columns;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// The terminal as the backend needs it; a test puts a recorder in its place.
class TerminalDevice {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~TerminalDevice() = default;
  // Sends the bytes. Never fails: a terminal that does not take them simply shows less.
  virtual void send(std::string_view bytes) = 0;
  // The terminal's size now; rows or columns 0 when it cannot tell.
  virtual TerminalSize size() = 0;
  virtual Clock::time_point now() = 0;
  virtual void sleepUntil(Clock::time_point moment) = 0;
};

enum class GlyphSet { UTF8, ASCII };

inline constexpr std::chrono::milliseconds BELL_TONE_LENGTH{250};

class TerminalBackend : public ScreenBackend {
 public:
  TerminalBackend(std::unique_ptr<TerminalDevice> device, GlyphSet glyphs);

  void showScreen(const Screen& screen) override;
  // Sends BEL and counts the tone as sounding for BELL_TONE_LENGTH; a bell that comes while
  // one still sounds first waits for it to end.
  void ringBell() override;
  void finish() override;

 private:
  using Clock = TerminalDevice::Clock;
  struct Place {
    int row;
    int column;
    friend bool operator==(const Place&, const Place&) = default;
  };

  std::string_view glyph(unsigned char code) const;
  bool looksSame(unsigned char a, unsigned char b) const;
  void startOver(std::string& out, TerminalSize size, int columns);
  void sendChangedRow(std::string& out, const Screen& screen, int row, int visibleColumns);
  bool bridgeTo(std::string& out, const Screen& screen, Place place);
  void moveCursor(std::string& out, Place place);
  static std::string placement(Place place);

  std::unique_ptr<TerminalDevice> device_;
  GlyphSet glyphs_;
  // What the terminal shows in the model's area, valid once `drawn_` is set.
  std::vector<std::string> shown_;
  bool drawn_ = false;
  TerminalSize drawnSize_{0, 0};
  int drawnColumns_ = 0;
  // Where the terminal's cursor stands, when the backend knows it.
  Place cursor_{0, 0};
  bool cursorKnown_ = false;
  Clock::time_point toneEnd_{};
  bool toneStarted_ = false;
};

}  // namespace quorlist
