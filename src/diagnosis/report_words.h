// The words the check's report is made of: the items' names, counts with their nouns, bytes
// made visible, lines and spans of a file's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "diagnosis/node_check.h"
#include "files/system_errors.h"

namespace quorlist {

// "the caller log's path", "the bulletin's path", "the header file's path", "maxEntries",
// "trailingBlankLines" for items 1 to 5; items 1 to 3 are paths.
std::string itemSetting(int itemNumber);
bool isPathItem(int itemNumber);
// "item 2 (the bulletin's path)"
std::string itemLabel(int itemNumber);

// The bytes with every one that would not show made visible: <SPACE> at either end, <TAB>,
// <LF>, <CR>, <NUL>, <CTRL-Z> (26), and <xHH> for any other control or non-ASCII byte.
std::string visibleBytes(std::string_view bytes);
// A line of the report as it may go to a terminal: printable ASCII and whole UTF-8 characters
// from U+00A0 up are kept, every other byte (controls, C1 controls, broken sequences) is named
// as visibleBytes names it, so that no file name can act on the terminal.
std::string terminalSafe(std::string_view line);
// visibleBytes between double quotes, cut after 200 bytes with "...".
std::string quotedBytes(std::string_view bytes);

// 1234567 as "1,234,567".
std::string withThousands(std::uint64_t value);
// "1 line", "22 lines".
std::string counted(std::uint64_t count, const char* one, const char* many);
// A count as a word, as a sentence gives a small one: "no", "one" ... "ten"; any other in digits.
std::string countWord(int count);
std::string numberText(float value);
// systemErrorText(code), the system's words for an error code, comes from files/system_errors.h.

// A host path as the report shows it: visibleBytes of it, so that a space at either end shows.
std::string shownPath(const std::string& path);
// The configuration file as the sysop finds it: its name on disk where it is there (found
// without regard to case, as "call7.cfg"), else the name a run looks for ("CALL7.CFG").
std::string configShown(const NodeFacts& facts);
// The 1-based line of `offset`, counting line feeds before it.
std::size_t lineOf(const std::string& bytes, std::uint64_t offset);
// The bytes an item was read from.
std::string spanOf(const std::string& bytes, const ItemFacts& item);
// The line feeds with no carriage return before them; `firstLine` gets the line of the first.
std::size_t bareLineFeeds(const std::string& bytes, std::size_t* firstLine = nullptr);
// What stands in the way of a path whose directory is not found: "X is a file, not a
// directory" or "the directory X does not exist".
std::string noDirectoryText(const PathFacts& path);
// The configuration item (1 to 5) whose reading or opening `position` is; 0 for any other.
int itemOfPosition(int position);
// " Names in DIR that differ only by case or by one or two characters: ..." or "".
std::string nearNamesSentence(const PathFacts& path);

}  // namespace quorlist
