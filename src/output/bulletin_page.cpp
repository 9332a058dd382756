#include "output/bulletin_page.h"

#include <algorithm>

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

struct Colours {
  int foreground = LIGHT_GREY;
  int background = BLACK;
  bool bold = false;
  bool operator==(const Colours&) const = default;
};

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

// The bulletin without its opening and closing control lines, as the board leaves them out.
std::string_view shownLines(std::string_view bulletin) {
  auto lineOf = [](const text& line) { return std::string(line.bytes()) + std::string(LINE_END); };
  const std::string opening = lineOf(OPENING_CONTROL_LINE);
  const std::string closing = lineOf(CLOSING_CONTROL_LINE);
  if (bulletin.starts_with(opening)) bulletin.remove_prefix(opening.size());
  if (bulletin.ends_with(closing)) bulletin.remove_suffix(closing.size());
  return bulletin;
}

// The text in spans of one colour each; the ordinary colours need none.
std::string colouredText(std::string_view text) {
  std::string page;
  Colours colours;
  std::string run;
  auto flush = [&](const Colours& shown) {
    if (run.empty()) return;
    bool plain = shown == Colours{};
    page += plain ? "" : spanStart(shown);
    page += escapedForHtml(previewAsUtf8(run));
    page += plain ? "" : "</span>";
    run.clear();
  };
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] != ESCAPE) {
      run += text[at++];
      continue;
    }
    Colours before = colours;
    at += takeEscapeSequence(text, at, colours);
    if (!(colours == before)) flush(before);
  }
  flush(colours);
  return page;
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

// The title is the caller's own text (UTF-8 from the command line), without control bytes.
std::string previewAsHtml(std::string_view bulletin, std::string_view title) {
  std::string page(PAGE_HEAD_START);
  std::string shownTitle;
  for (char c : title) {
    if (static_cast<unsigned char>(c) >= 32 && c != 127) shownTitle += c;
  }
  page += escapedForHtml(shownTitle);
  page += PAGE_HEAD_END;
  page += colouredText(shownLines(bulletin));
  page += PAGE_TAIL;
  return page;
}

}  // namespace quorlist
