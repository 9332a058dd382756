// The bulletin a run would write, shown to a person: as UTF-8 text with each byte's code page
// 437 glyph (the screen's own table), or as one self-contained HTML page of the same text. The
// raw bytes need no rendering: they are printed as they are.
#pragma once

#include <string>
#include <string_view>

namespace quorlist {

// Each CR LF becomes a line feed; every other byte, control bytes included, its glyph.
std::string previewAsUtf8(std::string_view bulletin);

// A page whose text is previewAsUtf8 of the bulletin, in a <pre> in a monospace font: UTF-8,
// every byte of the text escaped, no script and nothing loaded from elsewhere.
std::string previewAsHtml(std::string_view bulletin);

}  // namespace quorlist
