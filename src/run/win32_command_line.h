// The command line as Windows keeps it: one text, the program name first.
#pragma once

#include <string>
#include <string_view>

namespace quorlist {

// What follows the program name in `commandLine`, by the rule Windows uses to find the name: a
// name that starts with a quote runs to the next quote, any other to the first space or tab.
// Everything after it is kept, the separating space, tabs and quotes included.
std::wstring_view commandLineTail(std::wstring_view commandLine);

// What follows the first `words` words of `tail` (a command line's tail, as commandLineTail gives
// it), by the rule the C runtime splits a command line with: words are parted by spaces and
// tabs outside double quotes, and a quote after an odd number of backslashes is a quote of the
// word. Everything after the last of those words is kept, the separating space included.
std::wstring_view tailAfterWords(std::wstring_view tail, int words);

}  // namespace quorlist
