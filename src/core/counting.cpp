#include "core/counting.h"

#include <cmath>

namespace quorlist {

std::int16_t toCount(std::int64_t value, Position where) {
  if (value < INT16_MIN || value > INT16_MAX) raiseRunError(NUMBER_OUT_OF_RANGE, where);
  return static_cast<std::int16_t>(value);
}

std::int16_t roundToCount(double value, Position where) {
  double rounded = std::nearbyint(value);  // the default rounding mode: halves to even
  if (!(rounded >= INT16_MIN && rounded <= INT16_MAX)) raiseRunError(NUMBER_OUT_OF_RANGE, where);
  return static_cast<std::int16_t>(rounded);
}

}  // namespace quorlist
