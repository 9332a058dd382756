// The command line as Windows keeps it: one text, the program name first.
#pragma once

#include <string>
#include <string_view>

namespace quorlist {

// What follows the program name in `commandLine`, by the rule Windows uses to find the name: a
// name that starts with a quote runs to the next quote, any other to the first space or tab.
// Everything after it is kept, the separating space, tabs and quotes included.
std::wstring_view commandLineTail(std::wstring_view commandLine);

}  // namespace quorlist
