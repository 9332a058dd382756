#include "core/ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace quorlist {
namespace {

// Only a to z change case: the bytes around them, and those above 127 (code page 437's own
// letters), stay as they are, so that a name's other bytes are never taken for letters.
TEST(Ascii, OnlyTheAsciiLettersHaveACase) {
  EXPECT_EQ(upperAsciiOf(std::string("az@[`{\x80\xE9\xFF")), std::string("AZ@[`{\x80\xE9\xFF"));
  EXPECT_EQ(lowerAscii('A'), 'a');
  EXPECT_EQ(lowerAscii('@'), '@');
  EXPECT_EQ(lowerAscii('['), '[');
  struct Case {
    std::string a, b;
    bool equal;
  } cases[] = {
      {"callers.log", "CALLERS.LOG", true},
      {"Call1.Cfg", "CALL1.CFG", true},
      {"caf\xE9", "CAF\xC9", false},
      {"LOG", "LOG ", false},
      {"@", "`", false},
      {"", "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(equalsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " ~ " << c.b;
}

}  // namespace
}  // namespace quorlist
