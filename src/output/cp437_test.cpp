/*
 * Tests the glyph functions for UTF-8 and ASCII in two ways: samples compare chosen codes with
 * known results, and sweeps over all 256 codes check rules that must hold for the whole set. The
 * UTF-8 sweep decodes the bytes by hand, so it judges the encoding without relying on another
 * converter. The functions take an unsigned char, hence the casts from the int loop counters,
 * which must be able to reach 256 to end.
 */
#include "output/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quorlist {
namespace {

TEST(Cp437Glyphs, UnicodeOfThePcCharacterSet) {
  struct Case {
    int code;
    const char* glyph;
  } cases[] = {
      {0x00, " "}, {0x01, "☺"}, {0x07, "•"}, {0x0A, "◙"}, {0x0D, "♪"}, {0x1B, "←"},
      {0x1F, "▼"}, {0x20, " "}, {0x41, "A"}, {0x7E, "~"}, {0x7F, "⌂"}, {0x80, "Ç"},
      {0x9B, "¢"}, {0x9F, "ƒ"}, {0xB0, "░"}, {0xB3, "│"}, {0xC9, "╔"}, {0xDB, "█"},
      {0xE1, "ß"}, {0xEC, "∞"}, {0xFE, "■"}, {0xFF, " "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cp437Utf8(static_cast<unsigned char>(c.code)), c.glyph);
}

// Each glyph is one character that no terminal takes as a control: valid UTF-8 of a single
// code point outside C0, DEL and C1, and no two codes alike but the three blanks.
TEST(Cp437Glyphs, EveryUnicodeGlyphIsOnePrintableCharacter) {
  std::set<std::string> seen;
  for (int code = 0; code < 256; ++code) {
    std::string_view glyph = cp437Utf8(static_cast<unsigned char>(code));
    // An assertion that stops the test, since the next line reads the first byte.
    ASSERT_FALSE(glyph.empty()) << code;
    auto lead = static_cast<unsigned char>(glyph[0]);
    // The lead byte gives the length: below 0x80 one byte, from 0xE0 three, otherwise two.
    // Four-byte forms are not expected, as the glyphs lie in the Basic Multilingual Plane.
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xE0 ? 3 : 2;
    ASSERT_EQ(glyph.size(), length) << code;
    // The mask drops the length bits of the lead byte, and each following byte adds six bits. For
    // the full block, E2 96 88 gives 2, then 0x96, then 0x2588.
    char32_t point = length == 1 ? lead : lead & (length == 2 ? 0x1F : 0x0F);
    for (std::size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(glyph[k]);
      ASSERT_EQ(next & 0xC0, 0x80) << code;
      point = (point << 6) | (next & 0x3F);
    }
    EXPECT_TRUE(point >= 0x20 && !(point >= 0x7F && point < 0xA0)) << code;
    // A padded form such as C1 81 would decode to 0x41 from two bytes and fail here.
    EXPECT_EQ(point >= 0x80, length > 1) << code;  // shortest form
    // Codes 0 and 255 share the blank of code 32, so they stay out of the set; a second insert of
    // the same glyph returns false.
    if (code != 0x00 && code != 0xFF) {
      EXPECT_TRUE(seen.insert(std::string(glyph)).second) << code;
    }
  }
}

TEST(Cp437Glyphs, AsciiLikenessIsAlwaysPrintable) {
  for (int code = 0; code < 256; ++code) {
    char likeness = cp437Ascii(static_cast<unsigned char>(code));
    EXPECT_TRUE(likeness >= 0x20 && likeness <= 0x7E) << code;
    // Codes that are already printable ASCII must come back unchanged, so ordinary text survives
    // the conversion.
    if (code >= 0x20 && code <= 0x7E) {
      EXPECT_EQ(likeness, code);
    }
  }
  struct Case {
    int code;
    char likeness;
  } cases[] = {{0x00, ' '}, {0x01, '?'}, {0x10, '>'}, {0x1B, '<'}, {0x7F, '?'}, {0x80, 'C'},
               {0x81, 'u'}, {0x9A, 'U'}, {0xA5, 'N'}, {0xA8, '?'}, {0xAD, '!'}, {0xB1, '#'},
               {0xBA, '|'}, {0xC4, '-'}, {0xC5, '+'}, {0xCD, '='}, {0xE1, 'B'}, {0xFF, ' '}};
  for (const Case& c : cases)
    EXPECT_EQ(cp437Ascii(static_cast<unsigned char>(c.code)), c.likeness);
}

}  // namespace
}  // namespace quorlist
