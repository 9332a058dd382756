// The check explains a report in the manual page's own words: every error number's meaning in
// the table is, word for word, its entry in the page's error guide.
#include "check/error_guide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "testing/manual_page.h"

namespace quorlist {
namespace {

std::string lowerCased(std::string_view s) {
  std::string lower(s);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

TEST(ErrorGuide, EachMeaningIsTheManualPagesEntryWordForWord) {
  std::map<int, std::string> page;
  for (const testing::GuideEntry& entry : testing::readErrorGuide(QUORLIST_MANUAL_PAGE))
    for (int number : entry.numbers)
      page[number] = entry.text;
  ASSERT_EQ(std::size(ERROR_MEANINGS), std::size(ALL_ERROR_NUMBERS));
  for (std::size_t i = 0; i < std::size(ERROR_MEANINGS); ++i) {
    const ErrorMeaning& row = ERROR_MEANINGS[i];
    EXPECT_EQ(row.number, ALL_ERROR_NUMBERS[i]);
    EXPECT_EQ(lowerCased(row.meaning), page[row.number]) << "error " << row.number;
    EXPECT_EQ(errorMeaning(row.number), row.meaning);
  }
  EXPECT_EQ(errorMeaning(7), "");
}

TEST(ErrorGuide, EveryPositionOfTheRunHasItsWords) {
  for (int position : {1, 8, 10, 15, 20, 26, 30, 32, 40, 41, 50})
    EXPECT_NE(positionMeaning(position), "") << position;
  EXPECT_EQ(positionMeaning(9), "");
}

}  // namespace
}  // namespace quorlist
