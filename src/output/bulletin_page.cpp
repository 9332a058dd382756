#include "output/bulletin_page.h"

#include <algorithm>
#include <utility>

#include "output/bulletin_writer.h"
#include "output/cp437.h"

namespace quorlist {

namespace {

constexpr char ESCAPE = 27;
constexpr std::string_view LINE_END = "\r\n";

std::string escapedForHtml(std::string_view utf8) {
  std::string escaped;
  escaped.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// The PC text screen's 16 colours, in the order of the colour codes: black, red, green, brown,
// blue, magenta, cyan, light grey, then their bright forms.
constexpr const char* PALETTE[16] = {
    "#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa", "#00aaaa", "#aaaaaa",
    "#555555", "#ff5555", "#55ff55", "#ffff55", "#5555ff", "#ff55ff", "#55ffff", "#ffffff",
};
constexpr int LIGHT_GREY = 7;
constexpr int BLACK = 0;
constexpr int BRIGHT = 8;

using Colours = PageColours;

// One parameter of a colour code; those that set no colour are passed over.
void applyColourCode(int code, Colours& colours) {
  if (code == 0) colours = Colours{};
  if (code == 1) colours.bold = true;
  if (code == 22) colours.bold = false;
  if (code >= 30 && code <= 37) colours.foreground = code - 30;
  if (code == 39) colours.foreground = LIGHT_GREY;
  if (code >= 40 && code <= 47) colours.background = code - 40;
  if (code == 49) colours.background = BLACK;
  if (code >= 90 && code <= 97) colours.foreground = code - 90 + BRIGHT;
  if (code >= 100 && code <= 107) colours.background = code - 100 + BRIGHT;
}

// An operating-system command "ESC ] ..." up to the BEL or the ESC \\ that ends it, or to the
// end of the text: its length from `at`.
std::size_t commandLength(std::string_view text, std::size_t at) {
  for (std::size_t end = at + 2; end < text.size(); ++end) {
    if (text[end] == '\x07') return end + 1 - at;
    if (text[end] == ESCAPE && end + 1 < text.size() && text[end + 1] == '\\') return end + 2 - at;
  }
  return text.size() - at;
}

// An escape sequence at `at` (which holds ESC): a control sequence "ESC [ parameters final", an
// operating-system command, or ESC and its intermediate and final bytes. Gives its length; a colour
// code ("m" as its final byte) is applied.
std::size_t takeEscapeSequence(std::string_view text, std::size_t at, Colours& colours) {
  if (at + 1 >= text.size()) return 1;
  if (text[at + 1] == ']') return commandLength(text, at);
  if (text[at + 1] != '[') {
    // ESC, any intermediate bytes (space to "/"), then one final byte.
    std::size_t end = at + 1;
    while (end < text.size() && text[end] >= 0x20 && text[end] <= 0x2F)
      ++end;
    return std::min(end + 1, text.size()) - at;
  }
  std::size_t end = at + 2;
  while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x20 &&
         static_cast<unsigned char>(text[end]) <= 0x3F) {
    ++end;
  }
  if (end >= text.size()) return end - at;
  bool colourCode = text[end] == 'm';
  std::string_view parameters = text.substr(at + 2, end - at - 2);
  if (colourCode && parameters.find_first_not_of("0123456789;") == std::string_view::npos) {
    int code = 0;
    for (char c : parameters) {
      if (c == ';') {
        applyColourCode(code, colours);
        code = 0;
      } else if (code < 1000) {
        code = code * 10 + (c - '0');
      }
    }
    applyColourCode(code, colours);
  }
  return end + 1 - at;
}

std::string spanStart(const Colours& colours) {
  int foreground = colours.foreground + (colours.bold && colours.foreground < BRIGHT ? BRIGHT : 0);
  return std::string("<span style=\"color:") + PALETTE[foreground] +
         ";background-color:" + PALETTE[colours.background] + "\">";
}

// The page forbids every outside resource and every script by its own policy as well.
constexpr std::string_view PAGE_HEAD_START =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
    "style-src 'unsafe-inline'\">\n"
    "<title>";
constexpr std::string_view PAGE_HEAD_END =
    "</title>\n"
    "<style>\n"
    "body { background-color: #000000; color: #aaaaaa; margin: 1em; }\n"
    "pre { font-family: \"Perfect DOS VGA 437\", \"Px437 IBM VGA 8x16\", \"Fixedsys\", "
    "\"Lucida Console\", \"DejaVu Sans Mono\", monospace; font-size: 16px; line-height: 1; }\n"
    "</style>\n"
    "</head>\n"
    "<body>\n"
    // The line feed after <pre> is dropped by every HTML parser, so the text starts after it.
    "<pre>\n";
constexpr std::string_view PAGE_TAIL =
    "</pre>\n"
    "</body>\n"
    "</html>\n";

}  // namespace

std::string previewAsUtf8(std::string_view bulletin) {
  std::string shown;
  shown.reserve(bulletin.size());
  for (std::size_t i = 0; i < bulletin.size(); ++i) {
    if (bulletin[i] == '\r' && i + 1 < bulletin.size() && bulletin[i + 1] == '\n') {
      shown += '\n';
      ++i;
    } else {
      shown += cp437Utf8(static_cast<unsigned char>(bulletin[i]));
    }
  }
  return shown;
}

std::string previewAsHtml(std::string_view bulletin, std::string_view title) {
  std::string page;
  BulletinPageMaker maker(title, [&](std::string_view bytes) { page += bytes; });
  maker.add(bulletin);
  maker.finish();
  return page;
}

namespace {

std::string lineOf(const text& line) {
  return std::string(line.bytes()) + std::string(LINE_END);
}

}  // namespace

// The title is the caller's own text (UTF-8 from the command line), without control bytes.
BulletinPageMaker::BulletinPageMaker(std::string_view title,
                                     std::function<void(std::string_view)> out)
    : out_(std::move(out)),
      opening_(lineOf(OPENING_CONTROL_LINE)),
      closing_(lineOf(CLOSING_CONTROL_LINE)) {
  std::string shownTitle;
  for (char c : title) {
    if (static_cast<unsigned char>(c) >= 32 && c != 127) shownTitle += c;
  }
  out_(PAGE_HEAD_START);
  out_(escapedForHtml(shownTitle));
  out_(PAGE_HEAD_END);
}

// The opening line is left out once the bulletin's first bytes show it; the last bytes, as long
// as the closing line, are held back until the end shows whether they are that line.
void BulletinPageMaker::add(std::string_view bytes) {
  pending_ += bytes;
  if (!openingSettled_) {
    if (pending_.size() < opening_.size() && opening_.starts_with(pending_)) return;
    if (pending_.starts_with(opening_)) pending_.erase(0, opening_.size());
    openingSettled_ = true;
  }
  if (pending_.size() > closing_.size()) takeText(pending_.size() - closing_.size(), false);
}

void BulletinPageMaker::finish() {
  if (!openingSettled_ && pending_.starts_with(opening_)) pending_.erase(0, opening_.size());
  if (pending_.ends_with(closing_)) pending_.resize(pending_.size() - closing_.size());
  takeText(pending_.size(), true);
  endRun();
  out_(PAGE_TAIL);
}

// The text in spans of one colour each (the ordinary colours need none): the bytes of a span
// are shown as they come; an escape sequence is taken once it is whole, or at the end.
void BulletinPageMaker::takeText(std::size_t length, bool atEnd) {
  std::string_view text(pending_.data(), length);
  std::size_t at = 0;
  std::string shown;
  while (at < text.size()) {
    if (text[at] != ESCAPE) {
      std::size_t plain = std::min(text.find(ESCAPE, at), text.size());
      // A CR is shown with the LF after it as one line end, so it waits for the next byte.
      if (!atEnd && plain == text.size() && text[plain - 1] == '\r') --plain;
      if (plain == at) break;
      showBytes(text.substr(at, plain - at));
      at = plain;
      continue;
    }
    Colours before = colours_;
    const std::size_t sequence = takeEscapeSequence(text, at, colours_);
    if (!atEnd && at + sequence == text.size()) {
      colours_ = before;
      break;
    }
    at += sequence;
    if (!(colours_ == before)) endRun();
  }
  pending_.erase(0, at);
}

void BulletinPageMaker::showBytes(std::string_view bytes) {
  if (!inRun_) {
    inRun_ = true;
    runColours_ = colours_;
    if (!(runColours_ == Colours{})) out_(spanStart(runColours_));
  }
  out_(escapedForHtml(previewAsUtf8(bytes)));
}

void BulletinPageMaker::endRun() {
  if (inRun_ && !(runColours_ == Colours{})) out_("</span>");
  inRun_ = false;
}

}  // namespace quorlist
