// Turns the bytes of a number item into a number: the "&" forms (&B, &H, &O, &Q and bare octal)
// as a 16-bit pattern, otherwise the longest leading decimal number, rounded once to the nearest
// single-precision value.
#pragma once

#include <string_view>

#include "core/run_error.h"

namespace quorlist {

inline constexpr std::size_t MAX_NUMBER_ITEM_LENGTH = 255;

// Run error 6 at `where` for a magnitude beyond single precision.
float convertNumberItem(std::string_view item, Position where);

// True when convertNumberItem reads every byte of `item` as the number: at least one digit and
// nothing after the number that it passes over.
bool isWholeNumber(std::string_view item);

}  // namespace quorlist
