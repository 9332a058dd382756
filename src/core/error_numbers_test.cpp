// The manual page's error guide and the ErrorNumber enumeration describe the same errors: the
// same numbers in the same order, and each number's entry in the guide says what its
// enumerator's name says.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/run_error.h"
#include "testing/manual_page.h"

namespace quorlist {
namespace {

using testing::GuideEntry;

std::vector<GuideEntry> readErrorGuide() {
  return testing::readErrorGuide(QUORLIST_MANUAL_PAGE);
}

TEST(ErrorNumbers, TheManualPageListsEveryNumberOnceInTheOrderOfTheEnumeration) {
  std::vector<GuideEntry> guide = readErrorGuide();
  ASSERT_FALSE(guide.empty()) << "no \"Error numbers\" section in " << QUORLIST_MANUAL_PAGE;
  std::vector<int> documented;
  for (const GuideEntry& entry : guide) {
    EXPECT_EQ(entry.numbers.size(), 1U) << "one number per entry, found" << entry.text;
    documented.insert(documented.end(), entry.numbers.begin(), entry.numbers.end());
  }
  std::vector<int> defined(std::begin(ALL_ERROR_NUMBERS), std::end(ALL_ERROR_NUMBERS));
  EXPECT_EQ(documented, defined);
}

TEST(ErrorNumbers, EachEntryOfTheManualPageSaysWhatItsEnumeratorMeans) {
  // What the guide's entry for each number has to say, in the words of the enumerator's name.
  const std::map<ErrorNumber, std::string> meaning = {
      {ARGUMENT_OUT_OF_RANGE, "argument out of range"},
      {NUMBER_OUT_OF_RANGE, "number out of range"},
      {STORAGE_EXHAUSTED, "storage for texts or file buffers exhausted"},
      {TEXT_TOO_LONG, "text longer than 32,750 bytes"},
      {FILE_NOT_FOUND, "does not exist"},
      {DEVICE_FAULT, "failure of the device"},
      {DISK_FULL, "disk is full"},
      {READ_PAST_END, "read past the end"},
      {RECORD_BELOW_ONE, "record number below 1"},
      {BAD_FILE_NAME, "bad file name"},
      {TOO_MANY_FILES, "too many files open"},
      {DEVICE_UNAVAILABLE, "does not exist or is not available"},
      {SHARING_VIOLATION, "sharing or lock violation"},
      {DRIVE_NOT_READY, "drive is not ready"},
      {MEDIA_ERROR, "media error"},
      {ACCESS_REFUSED, "access refused"},
      {PATH_NOT_FOUND, "path not found"},
  };
  std::map<int, std::string> textOf;
  for (const GuideEntry& entry : readErrorGuide())
    for (int number : entry.numbers)
      textOf[number] = entry.text;
  for (ErrorNumber number : ALL_ERROR_NUMBERS) {
    ASSERT_TRUE(meaning.count(number)) << "say here what error " << number << " means";
    EXPECT_NE(textOf[number].find(meaning.at(number)), std::string::npos)
        << "error " << number << " should say \"" << meaning.at(number) << "\"; the page says"
        << textOf[number];
  }
}

}  // namespace
}  // namespace quorlist
