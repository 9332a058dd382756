// The bulletin a run would write, shown to a person: as UTF-8 text with each byte's code page
// 437 glyph (the screen's own table), or as one self-contained HTML page that looks as a
// caller's terminal shows the bulletin. The raw bytes need no rendering: they are printed as
// they are. Both are plain functions of the bulletin's bytes, for any program that shows one.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quorlist {

// Each CR LF becomes a line feed; every other byte, control bytes included, its glyph.
std::string previewAsUtf8(std::string_view bulletin);

inline constexpr std::string_view DEFAULT_PAGE_TITLE = "Last callers";

// A page of the bulletin as a caller sees it: the control lines that the board acts on (the
// opening and the closing line) left out; the sysop's colour codes (ESC [ ... m) turned into the
// 16 colours of the PC's text screen, bold as the bright colour, and every other escape
// sequence dropped; the rest as previewAsUtf8 gives it, light grey on black in a monospace
// font. UTF-8, every byte of the text escaped, no script and nothing loaded from elsewhere.
std::string previewAsHtml(std::string_view bulletin, std::string_view title = DEFAULT_PAGE_TITLE);

// The colours in effect at a place of the bulletin: PC text colours 0 to 15, light grey on black
// as the terminal starts.
struct PageColours {
  int foreground = 7;
  int background = 0;
  bool bold = false;
  bool operator==(const PageColours&) const = default;
};

// The same page made piece by piece, for a bulletin too large to hold whole: its bytes are added
// in pieces of any size, and the page is handed to `out` as it is made, byte for byte what
// previewAsHtml gives for the whole bulletin. What it holds meanwhile is the closing line's
// length and an escape sequence that is not yet whole.
class BulletinPageMaker {
 public:
  BulletinPageMaker(std::string_view title, std::function<void(std::string_view)> out);
  void add(std::string_view bytes);
  // The bulletin is whole: the rest of the page.
  void finish();

 private:
  void takeText(std::size_t length, bool atEnd);
  void showBytes(std::string_view bytes);
  void endRun();

  std::function<void(std::string_view)> out_;
  std::string opening_, closing_;
  std::string pending_;  // added, not yet shown
  bool openingSettled_ = false;
  PageColours colours_;
  bool inRun_ = false;  // a run of one colour has been started
  PageColours runColours_;
};

}  // namespace quorlist
