// The run counts and indexes with signed 16-bit integers: a value that leaves -32768 to 32767,
// or a real number rounded into that range that does not fit, is run error 6.
#pragma once

#include <cstdint>

#include "core/run_error.h"

namespace quorlist {

// The value as a 16-bit count; run error 6 at `where` outside -32768 to 32767.
std::int16_t toCount(std::int64_t value, Position where);

// A real number rounded to the nearest integer, halves to the even one, as a 16-bit count.
std::int16_t roundToCount(double value, Position where);

}  // namespace quorlist
