// The manual page's error guide as tests read it, to hold it against the code: the entries of
// its "Error numbers" and "Position numbers" sections, each with the numbers of its tag line and
// its text as a reader sees it.
#pragma once

#include <string>
#include <vector>

namespace quorlist::testing {

// One entry of the guide: the numbers of its tag line ("11, 12, 13" and "1 to 8" alike give
// every number they name) and the text below it, in lower case,
// with the formatting macros, font changes and quotes taken out, spaces made single and none at
// either end.
struct GuideEntry {
  std::vector<int> numbers;
  std::string text;
  std::string tag;  // the words of the tag line, read as the text is
};

// The entries of the section or subsection (".SH" or ".SS") `title` of the manual page at
// `pagePath`: each ".TP", its tag line, the text up to the next ".TP" or paragraph (".PP").
std::vector<GuideEntry> readGuideSection(const std::string& pagePath, const std::string& title);

// The entries of the "Error numbers" section.
std::vector<GuideEntry> readErrorGuide(const std::string& pagePath);

// The entries of the "Position numbers (pgm-ctr)" section.
std::vector<GuideEntry> readPositionGuide(const std::string& pagePath);

}  // namespace quorlist::testing
