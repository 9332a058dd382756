// What a test reads off the screen model: a row as the bytes a sysop would see, without the
// spaces that fill it up to its last column.
#pragma once

#include <string>
#include <string_view>

#include "output/screen.h"

namespace quorlist::testing {

// `bytes` without its trailing spaces; any other byte, 0 included, stays.
std::string withoutTrailingSpaces(std::string_view bytes);

// Row `row` (1 to 25) of `screen` without its trailing spaces.
std::string trimmedRow(const Screen& screen, int row);

}  // namespace quorlist::testing
