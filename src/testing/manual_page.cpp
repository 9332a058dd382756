#include "testing/manual_page.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "testing/file_bytes.h"

namespace quorlist::testing {

namespace {

// The arguments of a request line, double quotes grouping words and taken out.
std::vector<std::string> requestArguments(const std::string& rest) {
  std::vector<std::string> arguments;
  std::string current;
  bool quoted = false, started = false;
  for (char c : rest) {
    if (c == '"') {
      quoted = !quoted;
      started = true;
    } else if (c == ' ' && !quoted) {
      if (started) arguments.push_back(current);
      current.clear();
      started = false;
    } else {
      current += c;
      started = true;
    }
  }
  if (started) arguments.push_back(current);
  return arguments;
}

// The text of a line before its escapes are read: a request such as ".B" gives its arguments
// with single spaces between them, an alternating-font request such as ".BR" with none, as the
// formatted page shows them.
std::string lineText(const std::string& line) {
  if (line.empty() || line[0] != '.') return line;
  std::size_t space = line.find(' ');
  if (space == std::string::npos) return "";
  std::string request = line.substr(1, space - 1);
  bool alternating = request.size() == 2 && request != "TP" && request != "PP" && request != "SH" &&
                     request != "SS" && request != "IP" && request != "RS";
  std::string text;
  for (const std::string& argument : requestArguments(line.substr(space + 1)))
    text += (text.empty() || alternating ? "" : " ") + argument;
  return text;
}

// The words of a roff line as a reader sees them: the request read as above, "\-" as "-",
// "\ " as a space, font escapes ("\fB", "\fP") and double quotes removed, in lower case.
std::string plainWords(const std::string& line) {
  std::string in = lineText(line);
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '\\' && i + 1 < in.size()) {
      char next = in[++i];
      if (next == 'f')
        ++i;
      else if (next == '-' || next == ' ')
        out += next;
      continue;
    }
    if (in[i] != '"') out += static_cast<char>(std::tolower(static_cast<unsigned char>(in[i])));
  }
  return out;
}

// The numbers a tag line names: each number, and every number of a range "a to b".
std::vector<int> numbersIn(const std::string& words) {
  std::vector<int> numbers;
  std::istringstream in(words);
  bool rangeOpen = false;
  for (std::string word; in >> word;) {
    std::string digits;
    for (char c : word)
      if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    if (word == "to") {
      rangeOpen = !numbers.empty();
    } else if (!digits.empty()) {
      int number = std::stoi(digits);
      for (int n = rangeOpen ? numbers.back() + 1 : number; n < number; ++n)
        numbers.push_back(n);
      numbers.push_back(number);
      rangeOpen = false;
    }
  }
  return numbers;
}

void tidySpaces(std::string& text) {
  text.erase(
      std::unique(text.begin(), text.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
      text.end());
  std::size_t first = text.find_first_not_of(' ');
  std::size_t last = text.find_last_not_of(' ');
  text = first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

}  // namespace

std::vector<GuideEntry> readGuideSection(const std::string& pagePath, const std::string& title) {
  std::istringstream page(readFileBytes(pagePath));
  std::vector<GuideEntry> entries;
  bool inGuide = false;
  bool tagNext = false;
  bool inEntry = false;  // between a ".TP" and the next paragraph
  for (std::string line; std::getline(page, line);) {
    if (line.rfind(".SH", 0) == 0 || line.rfind(".SS", 0) == 0) {
      inGuide = line == ".SS " + title || line == ".SH " + title;
      inEntry = false;
      continue;
    }
    if (!inGuide) continue;
    if (line == ".TP") {
      entries.emplace_back();
      tagNext = inEntry = true;
    } else if (line == ".PP") {
      inEntry = false;
    } else if (tagNext) {
      entries.back().tag = plainWords(line);
      entries.back().numbers = numbersIn(entries.back().tag);
      tagNext = false;
    } else if (inEntry) {
      entries.back().text.append(" ").append(plainWords(line));
    }
  }
  for (GuideEntry& entry : entries) {
    tidySpaces(entry.text);
    tidySpaces(entry.tag);
  }
  return entries;
}

std::vector<GuideEntry> readErrorGuide(const std::string& pagePath) {
  return readGuideSection(pagePath, "Error numbers");
}

std::vector<GuideEntry> readPositionGuide(const std::string& pagePath) {
  return readGuideSection(pagePath, "Position numbers (pgm-ctr)");
}

}  // namespace quorlist::testing
