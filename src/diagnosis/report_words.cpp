/*
 * Turns the facts of a check and the raw bytes of files into the phrases of a report. Item names
 * and numbers are looked up in the configuration table, and visibleBytes is the common base for
 * showing bytes: quotedBytes and shownPath go through it, as does terminalSafe for a byte it
 * cannot keep. What visibleBytes returns is printable ASCII, so terminalSafe can run over a line
 * already built from such phrases and leave them unchanged. Nothing is remembered from one call to
 * the next.
 */
#include "diagnosis/report_words.h"

#include <cstdio>
#include <cstring>

#include "run/configuration.h"

namespace quorlist {

namespace {

// Counted in raw bytes, before any is named, so the shown text can be longer: 200 NUL bytes become
// 1,000 characters.
constexpr std::size_t MOST_BYTES_SHOWN = 200;

}  // namespace

std::string itemSetting(int itemNumber) {
  return configurationItem(itemNumber).setting;
}

bool isPathItem(int itemNumber) {
  return configurationItem(itemNumber).holds == ItemHolds::PATH;
}

std::string itemLabel(int itemNumber) {
  return "item " + std::to_string(itemNumber) + " (" + itemSetting(itemNumber) + ")";
}

std::string quotedBytes(std::string_view bytes) {
  // The cut comes before the naming, so a marker such as <TAB> is never split. A space that falls
  // last in the cut piece shows as <SPACE>, even when more text follows it.
  std::string shown = visibleBytes(bytes.substr(0, MOST_BYTES_SHOWN));
  if (bytes.size() > MOST_BYTES_SHOWN) shown += "...";
  return "\"" + shown + "\"";
}

// 1234567 as "1,234,567".
std::string withThousands(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: for 1234567 at i = 1 (six
    // left) and i = 4 (three left). The test for i > 0 keeps 999 from becoming ",999".
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::string counted(std::uint64_t count, const char* one, const char* many) {
  return withThousands(count) + " " + (count == 1 ? one : many);
}

std::string countWord(int count) {
  static constexpr const char* WORDS[] = {"no",  "one",   "two",   "three", "four", "five",
                                          "six", "seven", "eight", "nine",  "ten"};
  return count >= 0 && count <= 10 ? WORDS[count] : std::to_string(count);
}

// As a stream shows a float by default: six significant digits, printf's %g. The programs never
// change the numeric locale, so the point is always ".". (Neither streams nor to_chars: those
// would bring their locales or the maths library into every program that reports.)
std::string numberText(float value) {
  // Six significant digits of a float take at most 12 characters, as in "-1.17549e-38", so the
  // text is never cut.
  char shown[32];
  int length = std::snprintf(shown, sizeof shown, "%g", static_cast<double>(value));
  return std::string(shown, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::string shownPath(const std::string& path) {
  return visibleBytes(path);
}

std::string configShown(const NodeFacts& facts) {
  const PathFacts& config = facts.config;
  // A directory standing under the configuration's name counts as found too, and is shown by its
  // name on disk.
  bool found = config.exists || config.isDirectory;
  return found && !config.resolved.hostPath.empty() ? shownPath(config.resolved.hostPath)
                                                    : facts.configName;
}

// The 1-based line of `offset`, counting line feeds before it (a line feed ends a line for an
// editor, whatever the item reader makes of it).
std::size_t lineOf(const std::string& bytes, std::uint64_t offset) {
  std::size_t end = std::min<std::size_t>(bytes.size(), offset);
  std::size_t line = 1;
  for (std::size_t i = 0; i < end; ++i)
    line += bytes[i] == '\n' ? 1 : 0;
  return line;
}

std::string spanOf(const std::string& bytes, const ItemFacts& item) {
  // substr throws for a start beyond the end, so that case is answered first; an item end beyond
  // the bytes is simply clipped by substr.
  if (item.start >= bytes.size()) return "";
  return bytes.substr(item.start, item.end - item.start);
}

std::size_t bareLineFeeds(const std::string& bytes, std::size_t* firstLine) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n' || (i > 0 && bytes[i - 1] == '\r')) continue;
    // Written for the first bare line feed only; when there is none, the caller's value stays as
    // it was.
    if (count++ == 0 && firstLine != nullptr) *firstLine = lineOf(bytes, i);
  }
  return count;
}

std::string noDirectoryText(const PathFacts& path) {
  if (path.fileOnTheWay) return shownPath(path.missingDirectory) + " is a file, not a directory";
  return "the directory " + shownPath(path.missingDirectory) + " does not exist";
}

int itemOfPosition(int position) {
  const ConfigurationItemRow* row = itemAtPosition(position);
  // 0 is free to mean "no item", since items are numbered from 1.
  return row != nullptr ? row->number : 0;
}

std::string nearNamesSentence(const PathFacts& path) {
  if (path.nearNames.empty()) return "";
  std::string names;
  for (const std::string& name : path.nearNames)
    names += (names.empty() ? "" : ", ") + quotedBytes(name);
  return " Names in " + hostDirectoryOf(path.resolved.hostPath) +
         " that differ only by case or by " + "one or two characters: " + names + ".";
}

std::string visibleBytes(std::string_view bytes) {
  // In a text of spaces alone both searches give npos, and the test below then names each space.
  // In " A B" first is 1 and last is 3, so the space at 0 is named and the one at 2 stays.
  std::size_t first = bytes.find_first_not_of(' ');
  std::size_t last = bytes.find_last_not_of(' ');
  std::string shown;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Without the unsigned cast, a byte from 0x80 up could be negative and print as more than two
    // hex digits.
    auto code = static_cast<unsigned char>(bytes[i]);
    if (code == ' ') {
      bool inside = first != std::string_view::npos && i > first && i < last;
      shown += inside ? " " : "<SPACE>";
    } else if (code == '\t') {
      shown += "<TAB>";
    } else if (code == '\n') {
      shown += "<LF>";
    } else if (code == '\r') {
      shown += "<CR>";
    } else if (code == 0) {
      shown += "<NUL>";
    } else if (code == 26) {
      shown += "<CTRL-Z>";
    } else if (code < 32 || code >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<x%02X>", code);
      shown += hex;
    } else {
      shown += static_cast<char>(code);
    }
  }
  return shown;
}

namespace {

// The length of the whole UTF-8 character at `at` that encodes U+00A0 or above, or 0.
std::size_t printableCharacterAt(std::string_view line, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
  unsigned char lead = byte(at);
  // Continuation bytes (0x80 to 0xBF) and the leads 0xC0 and 0xC1, which could only start overlong
  // forms, get length 0.
  std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  // Leads from 0xF5 up came out above as length 3, so they are refused by value. The size check
  // must precede the reads below, which would otherwise run past the end of a cut character.
  if (lead >= 0xF5 || length == 0 || at + length > line.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  if (lead == 0xC2 && byte(at + 1) < 0xA0) return 0;   // U+0080 to U+009F: the C1 controls
  if (lead == 0xE0 && byte(at + 1) < 0xA0) return 0;   // overlong
  if (lead == 0xF0 && byte(at + 1) < 0x90) return 0;   // overlong
  if (lead == 0xF4 && byte(at + 1) >= 0x90) return 0;  // beyond U+10FFFF
  if (lead == 0xED && byte(at + 1) >= 0xA0) return 0;  // surrogates
  return length;
}

}  // namespace

std::string terminalSafe(std::string_view line) {
  std::string safe;
  for (std::size_t at = 0; at < line.size();) {
    auto code = static_cast<unsigned char>(line[at]);
    if (code >= 32 && code < 127) {
      safe += line[at++];
    } else if (std::size_t length = code >= 0x80 ? printableCharacterAt(line, at) : 0) {
      safe.append(line.substr(at, length));
      at += length;
    } else {
      // Only one byte is named before trying again, so a character that follows a broken sequence
      // is still kept whole. Spaces never get here, so those at the ends of a line stay spaces.
      safe += visibleBytes(line.substr(at, 1));
      ++at;
    }
  }
  return safe;
}

}  // namespace quorlist
