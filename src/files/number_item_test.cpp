#include "files/number_item.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "testing/catch_run_error.h"

namespace quorlist {
namespace {

constexpr Position WHERE = Position::READ_MAX_ENTRIES;

struct ConversionCase {
  std::string item;
  float expected;
};

void expectConversions(const std::vector<ConversionCase>& cases) {
  for (const auto& row : cases) {
    EXPECT_EQ(convertNumberItem(row.item, WHERE), row.expected) << "item: " << row.item;
  }
}

TEST(ConvertNumberItem, DecimalForms) {
  expectConversions({
      {"10", 10.0F},
      {"", 0.0F},
      {"-3", -3.0F},
      {"+4", 4.0F},
      {"2.5", 2.5F},
      {".5", 0.5F},
      {"5.", 5.0F},
      {"1E2", 100.0F},
      {"1e2", 100.0F},
      {"1D2", 100.0F},
      {"1d-2", 0.01F},
      {"1.5E+1x", 15.0F},
      {"1E", 1.0F},
      {"1E+", 1.0F},
      {"1.2.3", 1.2F},
      {"10callers", 10.0F},
      {"callers", 0.0F},
      {"\"7\"", 0.0F},
      {".", 0.0F},
      {"-", 0.0F},
      {"E5", 0.0F},
      {".E5", 0.0F},
      {"-0", 0.0F},
      {"0E99999", 0.0F},
      {"0000000000000000000000000001", 1.0F},
  });
}

TEST(ConvertNumberItem, BasedFormsAreSixteenBitPatterns) {
  expectConversions({
      {"&H1F", 31.0F},
      {"&h1f", 31.0F},
      {"&HFFFF", -1.0F},
      {"&H8000", -32768.0F},
      {"&H7FFF", 32767.0F},
      {"&H0000FFFF", -1.0F},
      {"&H1G", 1.0F},
      {"&O17", 15.0F},
      {"&o17", 15.0F},
      {"&Q17", 15.0F},
      {"&B101", 5.0F},
      {"&b12", 1.0F},
      {"&7", 7.0F},
      {"&17", 15.0F},
      {"&177777", -1.0F},
      // No digit, or more than 16 bits, gives 0.
      {"&", 0.0F},
      {"&H", 0.0F},
      {"&HG", 0.0F},
      {"&HZ", 0.0F},
      {"&8", 0.0F},
      {"&X1", 0.0F},
      {"&H-1", 0.0F},
      {"&H10000", 0.0F},
      {"&B11111111111111111", 0.0F},
  });
}

TEST(ConvertNumberItem, RoundsOnceToNearestSingle) {
  expectConversions({
      {"16777217", 16777216.0F},  // a tie goes to the even neighbour
      {"16777219", 16777220.0F},
      {"0.1", 0.1F},
      {"3.4028235E38", FLT_MAX},
      {"-3.4028235E38", -FLT_MAX},
      // Just below the midpoint between FLT_MAX and 2^128.
      {"3.40282356779733661E38", FLT_MAX},
      {"1E-40", 1E-40F},  // subnormal
      {"7.1E-46", 1.4E-45F},
      {"7E-46", 0.0F},
      {"1E-50", 0.0F},
      {"-1E-50", 0.0F},
      {"1E-9999", 0.0F},
      {"1E-99999999999999999999", 0.0F},
  });
}

TEST(ConvertNumberItem, SignificantDigitsAfterTheEighteenthCountAsZeros) {
  expectConversions({
      // Eighteen significant digits: the last one lifts the tie.
      {"16777217.0000000001", 16777218.0F},
      // Nineteen: the last one counts as zero, and the tie goes to even.
      {"16777217.00000000001", 16777216.0F},
      // Leading zeros are not significant digits, before or after the point.
      {"00000016777217.0000000001", 16777218.0F},
      {"0.0000167772170000000001E12", 16777218.0F},
      // Dropped digits still count for the magnitude.
      {"123456789012345678999", 123456789012345678000.0F},
      // The exact midpoint to 2^128 loses its tail, so it stays FLT_MAX.
      {"340282356779733661637539395458142568448", FLT_MAX},
  });
}

TEST(ConvertNumberItem, ExponentStopsAtNineThousandNineHundredNinetyNine) {
  std::string manyDigits = "1" + std::string(9990, '0');
  expectConversions({
      {manyDigits + "E-9999", 1E-9F},
      {manyDigits + "E-10000", 1E-9F},
      {manyDigits + "E-99999999999999999999", 1E-9F},
      {"0." + std::string(9995, '0') + "1E99999", 1E3F},
  });
}

TEST(ConvertNumberItem, MagnitudeBeyondSinglePrecisionIsRunError6) {
  for (const std::string& item :
       std::vector<std::string>{"3.5E38", "-3.5E38", "1E39", "3.40282356779733662E38",
                                "340282356779733662000000000000000000000", "1E9999", "1E99999",
                                "0.0000000001E9999", "1" + std::string(60, '0')}) {
    SCOPED_TRACE(item);
    testing::expectRunError(NUMBER_OUT_OF_RANGE, WHERE, [&] { convertNumberItem(item, WHERE); });
  }
}

// Whether the conversion takes the whole item as the number, or passes over part of it.
TEST(IsWholeNumber, EveryByteTakenByTheConversion) {
  const std::pair<std::string, bool> ITEMS[] = {
      {"10", true},  {"-2.5", true},        {"1E3", true},   {"&HFF", true}, {"&17", true},
      {"", false},   {"HEADER.TXT", false}, {"10 x", false}, {"10x", false}, {".", false},
      {"&H", false}, {"&HFG", false},       {"&", false},    {"+", false},
  };
  for (const auto& [item, whole] : ITEMS)
    EXPECT_EQ(isWholeNumber(item), whole) << item;
}

}  // namespace
}  // namespace quorlist
