// Names between the board and Windows: the board writes its paths, and Windows hands over the
// command line, in its own character set; the bytes of the board are code page 437, the names
// of Windows are UTF-16. Both directions go through the system's own code page 437 table.
#pragma once

#include <string>
#include <string_view>

namespace quorlist {

// The UTF-16 form of code page 437 bytes. Every byte has a character, so nothing is lost.
std::wstring wideFromCodePage437(std::string_view bytes);

// The code page 437 bytes of a UTF-16 text; a character that the code page lacks becomes "?"
// (never a look-alike, so no character turns into a separator or a drive letter).
std::string codePage437FromWide(std::wstring_view wide);

}  // namespace quorlist
