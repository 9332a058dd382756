#include "core/counting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "testing/catch_run_error.h"

namespace quorlist {
namespace {

constexpr Position WHERE = Position::COUNT_BLANK_LINES;

// What the floating-point unit makes of the value in its default mode (nearest, halves to
// even), or nothing when that leaves the 16-bit range.
std::optional<int> roundedByTheUnit(double value) {
  double rounded = std::nearbyint(value);
  if (!(rounded >= INT16_MIN && rounded <= INT16_MAX)) return std::nullopt;
  return static_cast<int>(rounded);
}

void expectRoundsAsTheUnit(double value) {
  std::optional<int> expected = roundedByTheUnit(value);
  if (expected) {
    EXPECT_EQ(roundToCount(value, WHERE), *expected) << "value " << value;
  } else {
    testing::expectRunError(NUMBER_OUT_OF_RANGE, WHERE, [&] { roundToCount(value, WHERE); });
  }
}

// Every whole and half number from beyond one end of the range to beyond the other, and the
// closest doubles on either side of each.
TEST(RoundToCount, AgreesWithTheFloatingPointUnitAroundEveryHalf) {
  constexpr double INF = std::numeric_limits<double>::infinity();
  for (int halves = 2 * INT16_MIN - 6; halves <= 2 * INT16_MAX + 6; ++halves) {
    double value = halves / 2.0;
    SCOPED_TRACE(value);
    expectRoundsAsTheUnit(value);
    expectRoundsAsTheUnit(std::nextafter(value, INF));
    expectRoundsAsTheUnit(std::nextafter(value, -INF));
  }
}

TEST(RoundToCount, Extremes) {
  EXPECT_EQ(roundToCount(0.49999999999999994, WHERE), 0);
  EXPECT_EQ(roundToCount(-0.0, WHERE), 0);
  EXPECT_EQ(roundToCount(1E-300, WHERE), 0);
  EXPECT_EQ(roundToCount(-32768.5, WHERE), INT16_MIN);
  EXPECT_EQ(roundToCount(32767.499999999996, WHERE), INT16_MAX);
  for (double value :
       {32767.5, -32768.50000000001, 1E300, -1E300, 4503599627370497.0,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(value);
    testing::expectRunError(NUMBER_OUT_OF_RANGE, WHERE, [&] { roundToCount(value, WHERE); });
  }
}

}  // namespace
}  // namespace quorlist
