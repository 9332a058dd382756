#include "core/counting.h"

namespace quorlist {

// Rounded in integers rather than by the floating-point unit, so that the program needs no
// maths library. Outside the open span (-32769, 32768), NaN included, no value rounds into
// range. Inside it the whole part is exact, and so is the rest, value - whole: the two share
// their sign and whole lies within a factor of two of value once |value| >= 1.
std::int16_t roundToCount(double value, Position where) {
  if (!(value > INT16_MIN - 1.0 && value < INT16_MAX + 1.0)) {
    raiseRunError(NUMBER_OUT_OF_RANGE, where);
  }
  auto whole = static_cast<std::int32_t>(value);  // toward zero
  double rest = value - whole;
  bool odd = whole % 2 != 0;
  if (rest > 0.5 || (rest == 0.5 && odd)) ++whole;
  if (rest < -0.5 || (rest == -0.5 && odd)) --whole;
  return toCount(whole, where);
}

}  // namespace quorlist
