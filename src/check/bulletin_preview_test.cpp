// The preview shows each byte as the screen would, line ends as line ends, and the HTML page
// holds that text and nothing a browser would act on.
#include "check/bulletin_preview.h"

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
  EXPECT_NE(page.find("<pre>\n{NS\n&lt;script&gt;alert(1)&lt;/script&gt; &amp; "
                      "&quot;O&#39;HARA&quot;\n</pre>"),
            std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  for (const char* outside : {"://", "src=", "href=", "@import", "url("})
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
}

}  // namespace
}  // namespace quorlist
