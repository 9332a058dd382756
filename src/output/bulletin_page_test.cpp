// The preview shows each byte as the screen would, line ends as line ends, and the HTML page
// holds that text and nothing a browser would act on.
#include "output/bulletin_page.h"

#include <gtest/gtest.h>

#include <string>

namespace quorlist {
namespace {

TEST(BulletinPreview, EachByteShowsAsItsGlyphAndCrLfAsALineEnd) {
  struct Case {
    std::string bulletin;
    std::string shown;
  };
  const Case CASES[] = {
      {"{NS\r\nHEAD\r\n", "{NS\nHEAD\n"},
      {"a\rb\nc", "a\u266Ab\u25D9c"},  // a lone CR or LF is a glyph, as on the screen
      {"\x1B[2J\x07", "\u2190[2J\u2022"},
      {std::string("\x80\xB0\xDB\xFF\x00", 5), "\u00C7\u2591\u2588  "},
      {"\r\r\n", "\u266A\n"},
  };
  for (const Case& c : CASES)
    EXPECT_EQ(previewAsUtf8(c.bulletin), c.shown) << c.bulletin;
}

TEST(BulletinPreview, TheHtmlPageEscapesEveryByteOfText) {
  std::string page = previewAsHtml("{NS\r\n<script>alert(1)</script> & \"O'HARA\"\r\n");
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0U);
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page.find("<pre>\n&lt;script&gt;alert(1)&lt;/script&gt; &amp; "
                      "&quot;O&#39;HARA&quot;\n</pre>"),
            std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  for (const char* outside : {"://", "src=", "href=", "@import", "url("})
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
}

// What the board shows of the head: the control lines left out, each colour code the colour of
// its text, every other escape sequence gone.
TEST(BulletinPreview, TheHtmlPageShowsWhatACallersTerminalShows) {
  struct Case {
    std::string bulletin;
    std::string text;  // what the page's <pre> holds
  };
  const std::string YELLOW = "<span style=\"color:#ffff55;background-color:#000000\">";
  const std::string RED_ON_BLUE = "<span style=\"color:#aa0000;background-color:#0000aa\">";
  const Case CASES[] = {
      {"{NS\r\nHEAD\r\n{PB\r\n", "HEAD\n"},
      {"\x1B[1;33mHi\x1B[0m there\r\n", YELLOW + "Hi</span> there\n"},
      {"\x1B[93mHi\x1B[m\r\n", YELLOW + "Hi</span>\n"},
      {"\x1B[31;44mA\x1B[2JB\x1B[0m", RED_ON_BLUE + "AB</span>"},
      {"\x1B[5;7mA\x1B]0;title\x07"
       "B\x1B(0C\x07\x1B",
       "ABC\u2022"},
      {"\x1B[1m\x1B[0mplain\x1B[", "plain"},
  };
  for (const Case& c : CASES) {
    std::string page = previewAsHtml(c.bulletin);
    std::size_t start = page.find("<pre>\n") + 6;
    EXPECT_EQ(page.substr(start, page.find("</pre>") - start), c.text) << c.bulletin;
  }
  EXPECT_NE(previewAsHtml("", "Node <1>").find("<title>Node &lt;1&gt;</title>"), std::string::npos);
}

// A page made from pieces of any size is the page of the whole bulletin, wherever a piece ends:
// inside the control lines, an escape sequence or a line end.
TEST(BulletinPreview, APageMadePieceByPieceIsThePageOfTheWhole) {
  const std::string BULLETINS[] = {
      "{NS\r\n\x1B[1;33mHEAD\x1B[0m\r\nA & B\r\r\n\x1B]0;t\x07<x>\x1B[31;44mC\x1B[2J\r\n{PB\r\n",
      "{N",
      "{NS\r\n",
      "{PB\r\n",
      "{NS\r\n{PB\r\n",
      "\x1B[1m\x1B[0mplain\x1B[",
      "line\r",
      "\x1B]open to the end\r\n{PB\r\n",
  };
  for (const std::string& bulletin : BULLETINS) {
    for (std::size_t piece : {1u, 2u, 3u, 5u, 7u}) {
      SCOPED_TRACE(::testing::PrintToString(bulletin) + " in pieces of " + std::to_string(piece));
      std::string page;
      BulletinPageMaker maker("Node 1", [&](std::string_view bytes) { page += bytes; });
      for (std::size_t at = 0; at < bulletin.size(); at += piece)
        maker.add(std::string_view(bulletin).substr(at, piece));
      maker.finish();
      EXPECT_EQ(page, previewAsHtml(bulletin, "Node 1"));
    }
  }
}

}  // namespace
}  // namespace quorlist
