#include "text/text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/run_error.h"

namespace quorlist {
namespace {

// Runs `operation` and gives back the run error number it raised, or 0 when it raised none.
template <typename Operation>
int runErrorOf(Operation operation) {
  try {
    operation();
  } catch (const RunError& error) {
    return error.errorNumber;
  }
  return 0;
}

text bytesOf(const std::string& s) {
  return text::fromBytes(s);
}

TEST(TextCuts, TakeLeftRightMiddle) {
  const text s = "ABCDEFGH";
  struct Case {
    text result;
    text expected;
  } cases[] = {
      {takeLeft(s, 0), ""},           {takeLeft(s, 3), "ABC"},     {takeLeft(s, 8), "ABCDEFGH"},
      {takeLeft(s, 20), "ABCDEFGH"},  {takeRight(s, 0), ""},       {takeRight(s, 3), "FGH"},
      {takeRight(s, 20), "ABCDEFGH"}, {takeMiddle(s, 1, 0), ""},   {takeMiddle(s, 2, 3), "BCD"},
      {takeMiddle(s, 6, 12), "FGH"},  {takeMiddle(s, 8, 1), "H"},  {takeMiddle(s, 9, 0), ""},
      {takeMiddle(s, 9, 5), ""},      {takeMiddle(s, 300, 5), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.result, c.expected);
}

TEST(TextCuts, OutOfRangeArguments) {
  const text s = "ABC";
  EXPECT_EQ(runErrorOf([&] { takeLeft(s, -1); }), ARGUMENT_OUT_OF_RANGE);
  EXPECT_EQ(runErrorOf([&] { takeRight(s, -1); }), ARGUMENT_OUT_OF_RANGE);
  EXPECT_EQ(runErrorOf([&] { takeMiddle(s, 1, -1); }), ARGUMENT_OUT_OF_RANGE);
  EXPECT_EQ(runErrorOf([&] { takeMiddle(s, 0, 0); }), ARGUMENT_OUT_OF_RANGE);
  EXPECT_EQ(runErrorOf([&] { takeMiddle(s, 10, -1); }), ARGUMENT_OUT_OF_RANGE);
  EXPECT_EQ(runErrorOf([&] { takeMiddle(text(), 0, 3); }), ARGUMENT_OUT_OF_RANGE);
}

TEST(TextCuts, ErrorCarriesItsOperationsPosition) {
  try {
    takeMiddle("ABC", 0, 1);
    FAIL() << "no run error";
  } catch (const RunError& error) {
    EXPECT_EQ(error.positionNumber, static_cast<int>(Position::TAKE_MIDDLE));
  }
}

TEST(FindText, RulesInOrder) {
  struct Case {
    text s;
    text pattern;
    int start;
    int expected;
  } cases[] = {
      {"", "", 1, 0},  // an empty text finds nothing, not even ""
      {"", "on at", 1, 0},
      {"ABC", "", 1, 1},  // an empty pattern is found at the start
      {"ABC", "", 3, 3},
      {"ABC", "", 4, 0},  // a start past the end finds nothing
      {"ABC", "C", 4, 0},
      {"ABCD", "CDE", 1, 0},  // a match may not run past the end
      {"ABCD", "CD", 1, 3},
      {"X on at on at", "on at", 1, 3},  // the leftmost occurrence
      {"X on at on at", "on at", 4, 9},
      {"from FROM", "FROM", 1, 6},  // bytes compared exactly
      {"from", "From", 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findText(c.s, c.pattern, c.start), c.expected)
        << "'" << c.s.bytes() << "' / '" << c.pattern.bytes() << "' from " << c.start;
  }
}

TEST(FindText, StartBelowOneIsAnErrorWhateverTheTexts) {
  EXPECT_EQ(runErrorOf([] { findText("", "", 0); }), ARGUMENT_OUT_OF_RANGE);
  EXPECT_EQ(runErrorOf([] { findText("ABC", "B", -5); }), ARGUMENT_OUT_OF_RANGE);
}

TEST(TextEquality, ExactBytes) {
  EXPECT_TRUE(textEquals("", ""));
  EXPECT_TRUE(textEquals("SYSOP", "SYSOP"));
  EXPECT_FALSE(textEquals("SYSOP", "Sysop"));
  EXPECT_FALSE(textEquals("SYSOP", "SYSOP "));
  EXPECT_TRUE(textEquals(bytesOf(std::string("A\0B", 3)), bytesOf(std::string("A\0B", 3))));
  EXPECT_FALSE(textEquals(bytesOf(std::string("A\0B", 3)), "A"));
}

TEST(JoinText, LengthLimit) {
  const text half = spaceText(MAX_TEXT_LENGTH / 2);
  EXPECT_EQ(textLength(joinText(half, half)), MAX_TEXT_LENGTH);
  EXPECT_EQ(runErrorOf([&] { joinText(half, joinText(half, "x")); }), TEXT_TOO_LONG);
  EXPECT_EQ(joinText("abc", ""), text("abc"));
  EXPECT_EQ(joinText("", "abc"), text("abc"));
  EXPECT_EQ(runErrorOf([] { text::fromBytes(std::string(MAX_TEXT_LENGTH + 1, 'x')); }),
            TEXT_TOO_LONG);
}

TEST(SpaceText, CountIsUnsigned) {
  EXPECT_EQ(spaceText(0), text(""));
  EXPECT_EQ(spaceText(3), text("   "));
  EXPECT_EQ(textLength(spaceText(MAX_TEXT_LENGTH)), MAX_TEXT_LENGTH);
  EXPECT_EQ(runErrorOf([] { spaceText(MAX_TEXT_LENGTH + 1); }), TEXT_TOO_LONG);
  EXPECT_EQ(runErrorOf([] { spaceText(-1); }), TEXT_TOO_LONG);
}

TEST(CharText, CodeRange) {
  EXPECT_EQ(charText(0), bytesOf(std::string(1, '\0')));
  EXPECT_EQ(charText(255).byteAt(1), 255);
  EXPECT_EQ(runErrorOf([] { charText(256); }), ARGUMENT_OUT_OF_RANGE);
  EXPECT_EQ(runErrorOf([] { charText(-1); }), ARGUMENT_OUT_OF_RANGE);
}

TEST(TrimLeadingSpaces, OnlyCode32AtTheFront) {
  EXPECT_EQ(trimLeadingSpaces("   "), text(""));
  EXPECT_EQ(trimLeadingSpaces("  a b  "), text("a b  "));
  EXPECT_EQ(trimLeadingSpaces("\t a"), text("\t a"));
  EXPECT_EQ(trimLeadingSpaces(""), text(""));
}

TEST(IsNonZeroDigit, DigitsOneToNineOnly) {
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(isNonZeroDigit(charText(code)), code >= '1' && code <= '9') << code;
  }
  EXPECT_FALSE(isNonZeroDigit(""));
}

}  // namespace
}  // namespace quorlist
