/*
 * Pins the text operations to exact results, at the edges where a length, a position or a storage
 * size tips over. The result tests compare values, mostly from tables of cases. The refusal tests
 * hand a lambda to expectRunError with both the error number and the position, so an error raised
 * by the wrong operation fails too. The storage tests go through text's own members, because an
 * operation's result does not show whether its bytes were copied, moved or written in place.
 */
#include "text/text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/run_error.h"
#include "testing/catch_run_error.h"
#include "testing/texts.h"

namespace quorlist {
namespace {

using testing::expectRunError;
using testing::textOf;

TEST(TextCuts, TakeLeftRightMiddle) {
  // Eight bytes, so start 9 is the first past the end. From 6, a count of 12 is clipped to the
  // three bytes left. A start of 300 has to be answered before the cut, since substr throws for an
  // offset beyond the size.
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

// Each refusal carries the position of its own operation.
TEST(TextCuts, OutOfRangeArguments) {
  const text s = "ABC";
  expectRunError(ARGUMENT_OUT_OF_RANGE, Position::TAKE_LEFT, [&] { takeLeft(s, -1); });
  expectRunError(ARGUMENT_OUT_OF_RANGE, Position::TAKE_RIGHT, [&] { takeRight(s, -1); });
  expectRunError(ARGUMENT_OUT_OF_RANGE, Position::TAKE_MIDDLE, [&] { takeMiddle(s, 1, -1); });
  expectRunError(ARGUMENT_OUT_OF_RANGE, Position::TAKE_MIDDLE, [&] { takeMiddle(s, 0, 0); });
  expectRunError(ARGUMENT_OUT_OF_RANGE, Position::TAKE_MIDDLE, [&] { takeMiddle(s, 0, 1); });
  // A start past the end does not excuse a negative count: the arguments are checked before the
  // text's length is looked at.
  expectRunError(ARGUMENT_OUT_OF_RANGE, Position::TAKE_MIDDLE, [&] { takeMiddle(s, 10, -1); });
  expectRunError(ARGUMENT_OUT_OF_RANGE, Position::TAKE_MIDDLE, [&] { takeMiddle(text(), 0, 3); });
}

// The order matters where two rules apply: the empty text is answered before the empty pattern,
// and so is a start past the end. From 4, the search in "X on at on at" begins at offset 3, passes
// the match at position 3 and finds offset 8, which is position 9.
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
  expectRunError(ARGUMENT_OUT_OF_RANGE, Position::FIND_TEXT, [] { findText("", "", 0); });
  expectRunError(ARGUMENT_OUT_OF_RANGE, Position::FIND_TEXT, [] { findText("ABC", "B", -5); });
}

TEST(HoldsTextAt, AnswersAsTheCutItStandsFor) {
  const text s = "from ,  x";
  const text patterns[] = {"", "f", "from", ",  ", "x", "xy", "from ,  x!"};
  for (const text& pattern : patterns) {
    // The text has nine bytes, so starts run to 12, three past its end. There the cut is empty and
    // equals the empty pattern alone. At 9, "xy" meets the shorter cut "x" and must not match.
    for (int start = 1; start <= textLength(s) + 3; ++start) {
      EXPECT_EQ(holdsTextAt(s, start, pattern),
                textEquals(takeMiddle(s, start, textLength(pattern)), pattern))
          << "'" << pattern.bytes() << "' at " << start;
    }
  }
  expectRunError(ARGUMENT_OUT_OF_RANGE, Position::TAKE_MIDDLE, [&] { holdsTextAt(s, 0, "f"); });
}

// Texts on both sides of the inline storage's size keep their bytes through every way a text
// is made, copied, moved and refilled.
TEST(TextStorage, LongAndShortTextsKeepTheirBytes) {
  for (int length : {0, 1, INLINE_TEXT_CAPACITY - 1, INLINE_TEXT_CAPACITY, INLINE_TEXT_CAPACITY + 1,
                     3 * INLINE_TEXT_CAPACITY, MAX_TEXT_LENGTH}) {
    std::string bytes(static_cast<std::size_t>(length), 'a');
    // Cycling letters make a lost or shifted byte visible, which a run of one letter would hide.
    for (std::size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<char>('a' + i % 26);
    const text made = textOf(bytes);
    text copied = made;
    text moved = std::move(copied);
    text assigned = "x";
    assigned = moved;
    // Starts on the heap with room for at least 300 bytes: a 129-byte heap text is copied into
    // that room, while one of MAX_TEXT_LENGTH hands its storage over.
    text moveAssigned = textOf(std::string(300, 'y'));
    moveAssigned = text(made);
    // Lengths up to 384 fit the storage already held, so none of the old z bytes may show after
    // the new end.
    text refilled = textOf(std::string(400, 'z'));
    refilled.assign(made.bytes());
    // Byte by byte, the room doubles from 128 to 16384; the next doubling would give 32768 and is
    // cut to 32750.
    text built;
    for (char c : bytes)
      built.appendByte(static_cast<unsigned char>(c));
    int half = length / 2;
    text joined = joinText(takeLeft(made, half), takeRight(made, length - half));
    const text* results[] = {&made, &moved, &assigned, &moveAssigned, &refilled, &built, &joined};
    for (const text* result : results)
      EXPECT_EQ(result->bytes(), bytes) << "length " << length;
  }
}

TEST(TextStorage, RefillingFromItsOwnBytes) {
  text s = textOf(std::string(200, 'a') + "b");
  // The argument views the very bytes being extended. When 402 bytes outgrow the storage, they
  // must be copied before the old storage is released.
  s.append(s.bytes());
  EXPECT_EQ(s.bytes(), std::string(200, 'a') + "b" + std::string(200, 'a') + "b");
  // Moves bytes 200 to 401 down to offset 0 in the same storage. The 202 bytes overlap their
  // target by two, which memmove allows and memcpy does not.
  s.assign(s.bytes().substr(200));
  EXPECT_EQ(s.bytes(), "b" + std::string(200, 'a') + "b");
  text t = "abc";
  t.append(t.bytes());
  EXPECT_EQ(t, text("abcabc"));
}

TEST(TextStorage, GrowingPastTheLimitIsTextTooLong) {
  text full = spaceText(MAX_TEXT_LENGTH);
  // Storage is capped at the limit too, so a full text has no spare room and appendByte's capacity
  // test leads to the length check.
  expectRunError(TEXT_TOO_LONG, Position::MAKE_TEXT, [&] { full.appendByte('x'); });
  expectRunError(TEXT_TOO_LONG, Position::MAKE_TEXT, [&] { full.append("x"); });
  EXPECT_EQ(textLength(full), MAX_TEXT_LENGTH);
  text s;
  expectRunError(TEXT_TOO_LONG, Position::MAKE_TEXT,
                 [&] { s.assign(std::string(MAX_TEXT_LENGTH + 1, 'x')); });
}

TEST(TextEquality, ExactBytes) {
  EXPECT_TRUE(textEquals("", ""));
  EXPECT_TRUE(textEquals("SYSOP", "SYSOP"));
  EXPECT_FALSE(textEquals("SYSOP", "Sysop"));
  EXPECT_FALSE(textEquals("SYSOP", "SYSOP "));
  // The length is given because a literal alone would end at the NUL.
  EXPECT_TRUE(textEquals(textOf(std::string("A\0B", 3)), textOf(std::string("A\0B", 3))));
  EXPECT_FALSE(textEquals(textOf(std::string("A\0B", 3)), "A"));
}

TEST(JoinText, LengthLimit) {
  const text half = spaceText(MAX_TEXT_LENGTH / 2);
  EXPECT_EQ(textLength(joinText(half, half)), MAX_TEXT_LENGTH);
  // One byte over: 16375 + 16376 = 32751. joinText checks the sum before it appends, otherwise the
  // error would carry MAKE_TEXT.
  expectRunError(TEXT_TOO_LONG, Position::JOIN_TEXT, [&] { joinText(half, joinText(half, "x")); });
  EXPECT_EQ(joinText("abc", ""), text("abc"));
  EXPECT_EQ(joinText("", "abc"), text("abc"));
  expectRunError(TEXT_TOO_LONG, Position::MAKE_TEXT,
                 [] { text::fromBytes(std::string(MAX_TEXT_LENGTH + 1, 'x')); });
}

TEST(SpaceText, CountIsUnsigned) {
  EXPECT_EQ(spaceText(0), text(""));
  EXPECT_EQ(spaceText(3), text("   "));
  EXPECT_EQ(textLength(spaceText(MAX_TEXT_LENGTH)), MAX_TEXT_LENGTH);
  expectRunError(TEXT_TOO_LONG, Position::SPACE_TEXT, [] { spaceText(MAX_TEXT_LENGTH + 1); });
  expectRunError(TEXT_TOO_LONG, Position::SPACE_TEXT, [] { spaceText(-1); });
}

TEST(CharText, CodeRange) {
  EXPECT_EQ(charText(0), textOf(std::string(1, '\0')));
  // byteAt goes through unsigned char; a plain signed char would give -1 here.
  EXPECT_EQ(charText(255).byteAt(1), 255);
  expectRunError(ARGUMENT_OUT_OF_RANGE, Position::CHAR_TEXT, [] { charText(256); });
  expectRunError(ARGUMENT_OUT_OF_RANGE, Position::CHAR_TEXT, [] { charText(-1); });
}

TEST(TrimLeadingSpaces, OnlyCode32AtTheFront) {
  // With no other byte to start from, the search gives npos, which must not reach substr.
  EXPECT_EQ(trimLeadingSpaces("   "), text(""));
  EXPECT_EQ(trimLeadingSpaces("  a b  "), text("a b  "));
  EXPECT_EQ(trimLeadingSpaces("\t a"), text("\t a"));
  EXPECT_EQ(trimLeadingSpaces(""), text(""));
}

}  // namespace
}  // namespace quorlist
