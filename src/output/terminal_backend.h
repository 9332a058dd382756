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
#include <optional>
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

// The backend's timing, kept apart from its painting: when the next frame may go out, and until
// when the last tone sounds.
class FrameClock {
 public:
  using Clock = TerminalDevice::Clock;
  // True at `now` when FRAME_INTERVAL has passed since the last frame began (or none has).
  bool frameDue(Clock::time_point now) const { return now >= nextFrame_; }
  void frameBegins(Clock::time_point now) { nextFrame_ = now + FRAME_INTERVAL; }
  // The end of a tone that still sounds at `now`; none when no tone does.
  std::optional<Clock::time_point> toneSounding(Clock::time_point now) const {
    if (toneEnd_ && now < *toneEnd_) return toneEnd_;
    return std::nullopt;
  }
  void toneBegins(Clock::time_point now) { toneEnd_ = now + BELL_TONE_LENGTH; }

 private:
  Clock::time_point nextFrame_{};
  std::optional<Clock::time_point> toneEnd_;
};

class TerminalBackend : public ScreenBackend {
 public:
  TerminalBackend(std::unique_ptr<TerminalDevice> device, GlyphSet glyphs);

  // Notes that `screen` changed and sends a frame of it when the last one is FRAME_INTERVAL old
  // (or none was sent yet).
  void showScreen(const Screen& screen) override;
  // Brings the terminal up to date with `screen` when it was shown changed, then sends BEL and
  // counts the tone as sounding for BELL_TONE_LENGTH; a bell that comes while a tone sounds
  // joins that tone.
  void ringBell(const Screen& screen) override;
  // Sends the last frame of `screen`, waiting at most FINAL_FRAME_WAIT for the terminal to take
  // it, with the terminal's cursor put at the start of the line below the lowest row that shows
  // anything (the model's cursor stays where it is), then waits for a tone that still sounds.
  void finish(const Screen& screen) override;

 private:
  using Clock = TerminalDevice::Clock;
  struct Place {
    int row;
    int column;
    friend bool operator==(const Place&, const Place&) = default;
  };
  // Where a frame leaves the terminal's cursor.
  enum class CursorEnd { AT_THE_MODELS, BELOW_THE_SCREEN };
  // What the terminal shows of the model's area: each cell's code, the model's width then.
  struct ShownArea {
    std::vector<std::string> rows;
    int columns;
  };

  bool sendFrame(const Screen& screen, CursorEnd cursorEnd);
  bool sendWaiting();
  void drawDifference(const Screen& screen, CursorEnd cursorEnd);
  void leaveScreen();
  int lowestRowShown() const;
  std::string_view glyph(unsigned char code) const;
  bool looksSame(unsigned char a, unsigned char b) const;
  void startOver(int columns);
  void sendChangedRow(const Screen& screen, int row, int visibleColumns);
  bool bridgeTo(const Screen& screen, Place place);
  void moveCursor(Place place);
  static std::string placement(Place place);

  std::unique_ptr<TerminalDevice> device_;
  GlyphSet glyphs_;
  FrameClock clock_;
  // The screen was shown changed since the last frame was drawn.
  bool changed_ = false;
  // Bytes of a frame that the terminal has not taken yet; no new frame is drawn until it has.
  std::string waiting_;
  std::size_t waitingFrom_ = 0;
  // What the terminal shows once `waiting_` has reached it; none before the first frame.
  std::optional<ShownArea> shown_;
  // The terminal's size as the backend last learnt it.
  TerminalSize size_{0, 0};
  // Where the terminal's cursor stands, when the backend knows it.
  std::optional<Place> cursor_;
};

}  // namespace quorlist
