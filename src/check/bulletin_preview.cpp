#include "check/bulletin_preview.h"

#include "output/cp437.h"

namespace quorlist {

namespace {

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

// The page forbids every outside resource and every script by its own policy as well.
constexpr std::string_view PAGE_HEAD =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
    "style-src 'unsafe-inline'\">\n"
    "<title>Last callers</title>\n"
    "<style>pre { font-family: monospace; }</style>\n"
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

std::string previewAsHtml(std::string_view bulletin) {
  std::string page(PAGE_HEAD);
  page += escapedForHtml(previewAsUtf8(bulletin));
  page += PAGE_TAIL;
  return page;
}

}  // namespace quorlist
