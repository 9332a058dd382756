// The run counts and indexes with signed 16-bit integers: a value that leaves -32768 to 32767,
// or a real number rounded into that range that does not fit, is run error 6.
#pragma once

#include <cstdint>

#include "core/run_error.h"

namespace quorlist {

// The value as a 16-bit count; run error 6 at `where` outside -32768 to 32767.
// Defined here: the run steps its loop counters through it once a line.
inline std::int16_t toCount(std::int64_t value, Position where) {
  if (value < INT16_MIN || value > INT16_MAX) raiseRunError(NUMBER_OUT_OF_RANGE, where);
  return static_cast<std::int16_t>(value);
}

// A real number rounded to the nearest integer, halves to the even one, as a 16-bit count.
std::int16_t roundToCount(double value, Position where);

}  // namespace quorlist
