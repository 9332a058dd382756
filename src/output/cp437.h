// The glyphs of the IBM PC character set (code page 437) as a terminal of today can show them:
// the Unicode character of each code for a UTF-8 terminal, or the nearest printable ASCII
// character for any other. Neither ever gives a control character: codes 0 and 255 are blank,
// and codes 1 to 31 and 127 are the PC's picture glyphs, never their control meaning.
#pragma once

#include <string_view>

namespace quorlist {

// The UTF-8 bytes of the glyph for `code`; always one printable character of one column.
std::string_view cp437Utf8(unsigned char code);

// The same glyph as one UTF-16 code unit (every glyph lies in the Basic Multilingual Plane), for
// a console that takes UTF-16.
char16_t cp437Utf16(unsigned char code);

// The nearest printable ASCII character (32 to 126) for `code`: letters with accents give the
// plain letter, box drawing "+", "-", "|" and "=", blocks and shades "#", arrows "<", ">", "^"
// and "v", and a glyph with no likeness in ASCII gives "?".
char cp437Ascii(unsigned char code);

}  // namespace quorlist
