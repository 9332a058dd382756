// The words of the error guide and the manual page's error guide are one text: every error
// number's meaning is, word for word and in the same order, its entry on the page, and the page
// lists exactly the positions that have words here.
#include "core/error_guide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "testing/manual_page.h"

namespace quorlist {
namespace {

std::string lowerCased(std::string_view s) {
  std::string lower(s);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

TEST(ErrorGuide, HasEveryErrorNumberInTheOrderOfTheEnumeration) {
  ASSERT_EQ(std::size(ERROR_MEANINGS), std::size(ALL_ERROR_NUMBERS));
  for (std::size_t i = 0; i < std::size(ERROR_MEANINGS); ++i) {
    const ErrorMeaning& row = ERROR_MEANINGS[i];
    EXPECT_EQ(row.number, ALL_ERROR_NUMBERS[i]);
    EXPECT_NE(row.meaning, "") << "error " << row.number;
    EXPECT_EQ(errorMeaning(row.number), row.meaning);
  }
  EXPECT_EQ(errorMeaning(7), "");
}

TEST(ErrorGuide, TheManualPageGivesEachMeaningWordForWordOneNumberAnEntry) {
  std::vector<testing::GuideEntry> page = testing::readErrorGuide(QUORLIST_MANUAL_PAGE);
  ASSERT_EQ(page.size(), std::size(ERROR_MEANINGS))
      << "the \"Error numbers\" section of " << QUORLIST_MANUAL_PAGE;
  for (std::size_t i = 0; i < page.size(); ++i) {
    const ErrorMeaning& row = ERROR_MEANINGS[i];
    EXPECT_EQ(page[i].numbers, std::vector<int>{row.number}) << "entry " << i + 1;
    EXPECT_EQ(page[i].text, lowerCased(row.meaning)) << "error " << row.number;
  }
}

TEST(ErrorGuide, TheManualPageListsExactlyThePositionsThatHaveWords) {
  std::set<int> listed;
  for (const testing::GuideEntry& entry : testing::readPositionGuide(QUORLIST_MANUAL_PAGE))
    listed.insert(entry.numbers.begin(), entry.numbers.end());
  ASSERT_FALSE(listed.empty()) << "no position numbers in " << QUORLIST_MANUAL_PAGE;
  for (int position = 0; position <= 255; ++position)
    EXPECT_EQ(listed.count(position) == 1, !positionMeaning(position).empty())
        << "position " << position << ": listed on the page " << listed.count(position)
        << ", words \"" << positionMeaning(position) << "\"";
}

}  // namespace
}  // namespace quorlist
