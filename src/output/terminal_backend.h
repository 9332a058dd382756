// Shows the screen model on a terminal that understands the common cursor addressing
// (ESC [ row ; column H) and clearing (ESC [ 2 J). The backend keeps its own copy of what the
// terminal shows and sends only the cells that differ from the model, then puts the terminal's
// cursor where the model's stands. Every cell goes out as the glyph of its byte (cp437.h), so no
// byte that a caller typed ever reaches the terminal as a control character: the only control
// bytes sent are the backend's own addressing, the clear, the bell and the line feed that may
// end the run (see finish()).
//
// The terminal is brought up to date in frames, not after every screen operation: at most once
// per FRAME_INTERVAL, and always before a bell sounds and at finish(), so that what the terminal
// shows when the run ends is exactly the model. The terminal never holds the run: a frame that
// the terminal does not take at once (a console stopped with Ctrl-S) waits for a later frame,
// finish() waits at most FINAL_FRAME_WAIT for it, and a terminal that is gone (hung up) makes
// the backend silent for the rest of the run.
//
// The model uses the terminal's top-left 25 x SCREEN_COLUMNS cells. On a smaller terminal only
// the rows and columns that fit are shown; nothing is written where it would scroll the terminal.
#pragma once

#include <chrono>
#include <cstddef>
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

// The terminal as the backend needs it; a test puts a recorder in its place. Nothing here
// fails the run or waits longer than it is told to.
class TerminalDevice {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~TerminalDevice() = default;
  // Hands the terminal what it takes now, without waiting, and returns how many leading bytes
  // it took: fewer than given (even none) while the terminal is stopped or its buffer full.
  virtual std::size_t send(std::string_view bytes) = 0;
  // Waits until the terminal can take more bytes or `deadline` comes; false for the deadline.
  virtual bool waitForRoom(Clock::time_point deadline) = 0;
  // True once the terminal is gone for good (hung up): it will take nothing more.
  virtual bool lost() const = 0;
  // The terminal's size; rows or columns 0 when it cannot tell. Asked once at the first frame
  // and again only after a resize.
  virtual TerminalSize size() = 0;
  // True once after each resize of the terminal, even back to the size it had: what it shows
  // is then unknown.
  virtual bool resized() = 0;
  virtual Clock::time_point now() = 0;
  virtual void sleepUntil(Clock::time_point moment) = 0;
};

enum class GlyphSet { UTF8, ASCII };

inline constexpr std::chrono::milliseconds BELL_TONE_LENGTH{250};
inline constexpr std::chrono::milliseconds FRAME_INTERVAL{16};
inline constexpr std::chrono::milliseconds FINAL_FRAME_WAIT{1000};

class TerminalBackend : public ScreenBackend {
 public:
  TerminalBackend(std::unique_ptr<TerminalDevice> device, GlyphSet glyphs);

  // Notes that `screen` changed and sends a frame when the last one is FRAME_INTERVAL old (or
  // none was sent yet). The screen must live as long as the backend is used.
  void showScreen(const Screen& screen) override;
  // Brings the terminal up to date, then sends BEL and counts the tone as sounding for
  // BELL_TONE_LENGTH; a bell that comes while a tone sounds joins that tone.
  void ringBell() override;
  // Sends the last frame, waiting at most FINAL_FRAME_WAIT for the terminal to take it, puts the
  // terminal's cursor at the start of the line below the lowest row that shows anything (the
  // model's cursor stays where it is), then waits for a tone that still sounds.
  void finish() override;

 private:
  using Clock = TerminalDevice::Clock;
  struct Place {
    int row;
    int column;
    friend bool operator==(const Place&, const Place&) = default;
  };

  bool sendFrame();
  void leaveScreen();
  int lowestRowShown() const;
  bool sendWaiting();
  void drawDifference(const Screen& screen);
  std::string_view glyph(unsigned char code) const;
  bool looksSame(unsigned char a, unsigned char b) const;
  void startOver(TerminalSize size, int columns);
  void sendChangedRow(const Screen& screen, int row, int visibleColumns);
  bool bridgeTo(const Screen& screen, Place place);
  void moveCursor(Place place);
  static std::string placement(Place place);

  std::unique_ptr<TerminalDevice> device_;
  GlyphSet glyphs_;
  // The model last shown to the backend, and whether it may differ from the terminal.
  const Screen* model_ = nullptr;
  bool changed_ = false;
  // Set by finish(): the last frame leaves the terminal's cursor below the screen.
  bool leaving_ = false;
  Clock::time_point nextFrame_{};
  // Bytes of a frame that the terminal has not taken yet; no new frame is drawn until it has.
  std::string waiting_;
  std::size_t waitingFrom_ = 0;
  // What the terminal shows in the model's area once `waiting_` has reached it, valid once
  // `drawn_` is set.
  std::vector<std::string> shown_;
  bool drawn_ = false;
  TerminalSize size_{0, 0};
  TerminalSize drawnSize_{0, 0};
  int drawnColumns_ = 0;
  // Where the terminal's cursor stands, when the backend knows it.
  Place cursor_{0, 0};
  bool cursorKnown_ = false;
  Clock::time_point toneEnd_{};
  bool toneStarted_ = false;
};

}  // namespace quorlist
