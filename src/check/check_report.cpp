#include "check/check_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "check/error_guide.h"
#include "output/console_display.h"
#include "scan/caller_log.h"

namespace quorlist {

namespace {

constexpr std::size_t MOST_BYTES_SHOWN = 200;

struct ItemName {
  const char* setting;  // as the warnings name it
  bool isPath;
};

constexpr ItemName ITEM_NAMES[CONFIGURATION_ITEMS] = {
    {"the caller log's path", true},  {"the bulletin's path", true},
    {"the header file's path", true}, {"maxEntries", false},
    {"trailingBlankLines", false},
};

std::string itemLabel(int itemNumber) {
  return "item " + std::to_string(itemNumber) + " (" + ITEM_NAMES[itemNumber - 1].setting + ")";
}

std::string quoted(std::string_view bytes) {
  std::string shown = visibleBytes(bytes.substr(0, MOST_BYTES_SHOWN));
  if (bytes.size() > MOST_BYTES_SHOWN) shown += "...";
  return "\"" + shown + "\"";
}

// 1234567 as "1,234,567".
std::string withThousands(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::string counted(std::uint64_t count, const char* one, const char* many) {
  return withThousands(count) + " " + (count == 1 ? one : many);
}

std::string numberText(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

std::string systemErrorText(int systemError) {
  return std::strerror(systemError);
}

std::string parentOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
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
  if (item.start >= bytes.size()) return "";
  return bytes.substr(item.start, item.end - item.start);
}

std::string caseMatchText(CaseMatch match) {
  switch (match) {
    case CaseMatch::AS_WRITTEN:
      return "spelled as written";
    case CaseMatch::UPPER_CASE:
      return "found by its upper-case spelling";
    case CaseMatch::IGNORING_CASE:
      return "found without regard to case";
  }
  return "";
}

bool isLogPath(int itemNumber) {
  return itemNumber == 1;
}

std::string pathStatus(const PathFacts& path, bool isCallerLog) {
  if (path.badName) return "not a usable file name (empty, or holding * or ?)";
  std::string where = "resolves to " + path.resolved.hostPath;
  if (!path.resolved.directoryFound) {
    return where + "; the directory " + path.missingDirectory + " does not exist";
  }
  if (path.isDirectory) return where + ": a directory, not a file";
  if (!path.exists) return where + ": does not exist";
  where += " (" + caseMatchText(path.resolved.caseMatch) + ")";
  if (path.openError != 0) {
    return where + ": exists, but cannot be opened for reading (" +
           systemErrorText(path.openError) + ")";
  }
  where += ", " + counted(path.size, "byte", "bytes");
  if (isCallerLog) {
    where += ", " + counted(static_cast<std::uint64_t>(recordCountForLength(path.size)), "record",
                            "records");
  }
  return where;
}

std::string landingText(const DriveLanding& landing) {
  std::string drive = std::string(1, landing.letter) + ":";
  if (!landing.folder) {
    return "drive " + drive + " has no folder set (QUORLIST_DRIVE_" + drive.substr(0, 1) +
           "): the letter is dropped";
  }
  return "drive " + drive + " is the folder " + quoted(landing.folder->folder) +
         (landing.folder->found ? "" : ", which does not exist") + "; the path is looked up from " +
         landing.startsFrom;
}

// --- what the run would read ----------------------------------------------------------------

void describeSettings(const NodeFacts& facts, CheckReport& report) {
  report.settings.push_back("Node " + quoted(facts.nodeArgument) + ": configuration file " +
                            facts.configName);
  report.settings.push_back("  " + pathStatus(facts.config, false));
  for (std::size_t i = 0; i < facts.items.size(); ++i) {
    int itemNumber = static_cast<int>(i) + 1;
    const ItemFacts& item = facts.items[i];
    std::string value = ITEM_NAMES[i].isPath ? quoted(item.value) : numberText(item.number);
    std::string label = "Item " + std::to_string(itemNumber) + ", " + ITEM_NAMES[i].setting;
    report.settings.push_back(label + ": " + value);
    report.settings.push_back("  read from line " +
                              std::to_string(lineOf(facts.configBytes, item.start)) + ": " +
                              quoted(spanOf(facts.configBytes, item)));
    if (ITEM_NAMES[i].isPath) {
      const PathFacts& path = facts.paths[i];
      if (!path.badName) report.settings.push_back("  prepared as " + quoted(path.prepared));
      if (path.landing) report.settings.push_back("  " + landingText(*path.landing));
      report.settings.push_back("  " + pathStatus(path, isLogPath(itemNumber)));
    }
  }
  if (facts.itemError &&
      facts.itemError->positionNumber == static_cast<int>(Position::OPEN_CONFIGURATION)) {
    report.settings.push_back(facts.configName +
                              " cannot be opened: " + errorReportText(*facts.itemError));
  } else if (facts.itemError) {
    report.settings.push_back("Item " + std::to_string(facts.items.size() + 1) +
                              " cannot be read: " + errorReportText(*facts.itemError));
  }
  if (facts.paths.size() == 3 && facts.paths[2].exists && !facts.headerError) {
    report.settings.push_back("The header file gives " +
                              counted(facts.headerItems.size(), "line", "lines") +
                              " of the bulletin's head");
  }
}

// --- warnings -------------------------------------------------------------------------------

void warn(CheckReport& report, const std::string& message) {
  report.warnings.push_back("warning: " + message);
}

std::size_t bareLineFeeds(const std::string& bytes, std::size_t* firstLine = nullptr) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n' || (i > 0 && bytes[i - 1] == '\r')) continue;
    if (count++ == 0 && firstLine != nullptr) *firstLine = lineOf(bytes, i);
  }
  return count;
}

// Line feeds with no carriage return before them, and the line of the first.
void warnAboutBareLineFeeds(CheckReport& report, const std::string& bytes,
                            const std::string& fileName, const std::string& consequence) {
  std::size_t first = 0;
  std::size_t count = bareLineFeeds(bytes, &first);
  if (count == 0) return;
  warn(report, fileName + " ends " + counted(count, "line", "lines") +
                   " with a line feed alone (the first is line " + std::to_string(first) +
                   "): a line feed alone does not end an item, " + consequence + ". Fix: save " +
                   fileName + " with CR LF line ends (DOS line ends).");
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

void warnAboutPathSpaces(CheckReport& report, const NodeFacts& facts, int itemNumber) {
  const std::string& value = facts.items[static_cast<std::size_t>(itemNumber - 1)].value;
  bool leading = !value.empty() && isBlank(value.front());
  bool trailing = !value.empty() && isBlank(value.back());
  if (!leading && !trailing) return;
  std::string where = leading && trailing ? "at its start and its end"
                      : leading           ? "at its start"
                                          : "at its end";
  warn(report, itemLabel(itemNumber) + " has spaces or tabs " + where + ": " + quoted(value) +
                   " names a file whose name holds them, not the one without them. Fix: remove "
                   "them from item " +
                   std::to_string(itemNumber) + " in " + facts.configName + ".");
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The form of a decimal or "&" number, and nothing else: what a sysop writes as a number.
bool looksLikeNumber(std::string_view s) {
  if (s.empty()) return false;
  if (s.front() == '&') {
    std::size_t i = 1;
    if (i < s.size() && std::strchr("HhOoQqBb", s[i]) != nullptr) ++i;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i) {
      if (std::strchr("0123456789ABCDEFabcdef", s[i]) == nullptr) return false;
    }
    return true;
  }
  std::size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  bool digits = false, point = false;
  for (; i < s.size() && (isDigit(s[i]) || (s[i] == '.' && !point)); ++i) {
    if (s[i] == '.') point = true;
    digits = digits || isDigit(s[i]);
  }
  if (!digits) return false;
  if (i < s.size() && std::strchr("EeDd", s[i]) != nullptr) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (i == s.size()) return false;
    while (i < s.size() && isDigit(s[i]))
      ++i;
  }
  return i == s.size();
}

// A number item's bytes without what ends it or is dropped from it.
std::string numberItemBytes(const std::string& span) {
  std::string bytes;
  for (char c : span) {
    if (c == ',' || c == '\r') break;
    if (c != '\t' && c != '\n') bytes += c;
  }
  std::size_t first = bytes.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return bytes.substr(first, bytes.find_last_not_of(' ') - first + 1);
}

// The earlier path items that a comma ended while more followed on the same line.
std::string commaEndedPaths(const NodeFacts& facts, int beforeItem) {
  std::string found;
  for (int item = 1; item < beforeItem && item <= 3; ++item) {
    const ItemFacts& read = facts.items[static_cast<std::size_t>(item - 1)];
    std::string span = spanOf(facts.configBytes, read);
    if (span.empty() || span.back() != ',') continue;
    std::size_t next = read.end;
    if (next < facts.configBytes.size() && facts.configBytes[next] != '\r') {
      found += (found.empty() ? "" : ", ") + std::string("item ") + std::to_string(item) +
               " ended at a comma: " + quoted(span);
    }
  }
  return found;
}

void warnAboutShiftedItems(CheckReport& report, const NodeFacts& facts) {
  for (std::size_t i = 0; i < facts.items.size(); ++i) {
    int itemNumber = static_cast<int>(i) + 1;
    std::string reads;
    if (ITEM_NAMES[i].isPath && looksLikeNumber(facts.items[i].value)) {
      reads = " reads " + quoted(facts.items[i].value) + ", which looks like a number, not a path";
    }
    std::string numberBytes = numberItemBytes(spanOf(facts.configBytes, facts.items[i]));
    if (!ITEM_NAMES[i].isPath && !looksLikeNumber(numberBytes)) {
      reads = " reads " + quoted(numberBytes) + ", which is no number, as " +
              numberText(facts.items[i].number);
    }
    if (reads.empty()) continue;
    std::string cause = commaEndedPaths(facts, itemNumber);
    warn(report, itemLabel(itemNumber) + reads +
                     ": the items look shifted, as when a comma inside a path splits it in two" +
                     (cause.empty() ? "" : " (" + cause + ")") +
                     ". Fix: put a path that holds a comma between double quotes, and write "
                     "nothing on the number lines but the number.");
  }
}

std::string nearNamesSentence(const PathFacts& path) {
  if (path.nearNames.empty()) return "";
  std::string names;
  for (const std::string& name : path.nearNames)
    names += (names.empty() ? "" : ", ") + quoted(name);
  return " Names in " + parentOf(path.resolved.hostPath) + " that differ only by case or by " +
         "one or two characters: " + names + ".";
}

bool missingFile(const PathFacts& path) {
  return !path.badName && path.resolved.directoryFound && !path.exists && !path.isDirectory;
}

void warnAboutMissingFiles(CheckReport& report, const NodeFacts& facts) {
  if (facts.paths.size() >= 1 && missingFile(facts.paths[0])) {
    const PathFacts& log = facts.paths[0];
    warn(report, itemLabel(1) + ": " + log.resolved.hostPath +
                     " does not exist; a run would create it empty and list nobody." +
                     nearNamesSentence(log) + " Fix: correct item 1 in " + facts.configName +
                     " to name the log the board writes.");
  }
  if (facts.paths.size() >= 3 && missingFile(facts.paths[2])) {
    const PathFacts& header = facts.paths[2];
    warn(report, itemLabel(3) + ": " + header.resolved.hostPath +
                     " does not exist, so a run would stop when it opens it (error 53)." +
                     nearNamesSentence(header) + " Fix: create the header file, or correct " +
                     "item 3 in " + facts.configName + ".");
  }
}

std::string refusalText(int systemError) {
  switch (systemError) {
    case ENXIO:
      return "it is a named pipe, which takes a write only while another program reads it";
    case EISDIR:
      return "it is a directory";
    case EROFS:
      return "the file system is read-only";
    case EACCES:
    case EPERM:
      return "this user has no permission to write there";
  }
  return systemErrorText(systemError);
}

void warnAboutDirectories(CheckReport& report, const NodeFacts& facts) {
  for (std::size_t i = 0; i < facts.paths.size(); ++i) {
    const PathFacts& path = facts.paths[i];
    int itemNumber = static_cast<int>(i) + 1;
    if (path.badName) continue;
    if (!path.resolved.directoryFound) {
      warn(report, itemLabel(itemNumber) + ": the directory " + path.missingDirectory +
                       " does not exist, so a run would stop when it opens " +
                       path.resolved.hostPath + " (error 76). Fix: create the directory, or " +
                       "correct item " + std::to_string(itemNumber) + " in " + facts.configName +
                       ".");
      continue;
    }
    bool written = itemNumber == 2 || (itemNumber == 1 && missingFile(path));
    if (!written || path.writeRefusal == 0 || path.isDirectory) continue;
    std::string what = itemNumber == 2 ? "written" : "created";
    warn(report, itemLabel(itemNumber) + ": " + path.resolved.hostPath + " cannot be " + what +
                     " by this user: " + refusalText(path.writeRefusal) +
                     ". Fix: give the user that runs the board the right to write " +
                     (path.exists ? path.resolved.hostPath : parentOf(path.resolved.hostPath)) +
                     ", or correct item " + std::to_string(itemNumber) + " in " + facts.configName +
                     ".");
  }
}

bool sameFile(const PathFacts& a, const PathFacts& b) {
  return a.identity && b.identity && *a.identity == *b.identity;
}

// The files a run reads that the bulletin's path could name.
struct Input {
  const PathFacts* path;
  std::string what;
};

std::vector<Input> inputsOf(const NodeFacts& facts) {
  std::vector<Input> inputs = {{&facts.config, "the configuration file " + facts.configName}};
  if (facts.paths.size() >= 1) inputs.push_back({&facts.paths[0], "the caller log (item 1)"});
  if (facts.paths.size() >= 3) inputs.push_back({&facts.paths[2], "the header file (item 3)"});
  return inputs;
}

bool namesAnInput(const NodeFacts& facts) {
  if (facts.paths.size() < 2) return false;
  for (const Input& input : inputsOf(facts)) {
    if (sameFile(facts.paths[1], *input.path)) return true;
  }
  return false;
}

void warnAboutSameFiles(CheckReport& report, const NodeFacts& facts) {
  if (facts.paths.size() < 2 || facts.paths[1].badName) return;
  const PathFacts& bulletin = facts.paths[1];
  std::vector<Input> inputs = inputsOf(facts);
  bool refused = facts.ending.error && facts.ending.error->errorNumber == ACCESS_REFUSED &&
                 facts.ending.error->positionNumber == static_cast<int>(Position::OPEN_BULLETIN);
  for (const Input& input : inputs) {
    if (!sameFile(bulletin, *input.path)) continue;
    std::string outcome =
        refused ? "A run refuses it and stops with error 75 before it empties anything."
                : "A run would empty that file and write the bulletin into it.";
    if (!refused) report.destroysFile = true;
    warn(report, itemLabel(2) + " names the same file as " + input.what + ": " +
                     bulletin.resolved.hostPath + ". " + outcome + " Fix: correct item 2 in " +
                     facts.configName + ".");
  }
}

// A drive with a folder set is the sysop's own doing and only shown; one without is dropped,
// which surprises a sysop who moved the board from DOS.
void warnAboutDriveLetters(CheckReport& report, const NodeFacts& facts) {
  for (std::size_t i = 0; i < facts.paths.size(); ++i) {
    const PathFacts& path = facts.paths[i];
    if (path.badName || !path.landing || path.landing->folder) continue;
    int itemNumber = static_cast<int>(i) + 1;
    std::string drive = path.written.substr(0, 2);
    warn(report, itemLabel(itemNumber) + " starts with the drive letter " + drive +
                     ", which names no drive on this machine: it is dropped, and the path "
                     "lands at " +
                     path.resolved.hostPath + ". Fix: set QUORLIST_DRIVE_" +
                     std::string(1, path.landing->letter) +
                     " to the folder that stands for drive " + drive +
                     ", or write the path as this machine names the file.");
  }
}

void warnAboutEmptyLog(CheckReport& report, const NodeFacts& facts) {
  if (facts.paths.empty()) return;
  const PathFacts& log = facts.paths[0];
  if (!log.exists || log.openError != 0 || recordCountForLength(log.size) > 0) return;
  warn(report, itemLabel(1) + ": " + log.resolved.hostPath + " holds no record (" +
                   counted(log.size, "byte", "bytes") +
                   "), so a run lists nobody. Fix: check that item 1 in " + facts.configName +
                   " names the log the board writes.");
}

// Header lines that a comma outside quotes splits into two bulletin lines.
void warnAboutSplitHeaderLines(CheckReport& report, const NodeFacts& facts) {
  if (facts.paths.size() < 3) return;
  std::size_t lastLine = 0;
  for (const ItemFacts& item : facts.headerItems) {
    std::string span = spanOf(facts.headerBytes, item);
    if (span.empty() || span.back() != ',') continue;
    std::size_t line = lineOf(facts.headerBytes, item.start);
    if (line == lastLine) continue;
    lastLine = line;
    std::size_t start = facts.headerBytes.rfind('\n', item.start);
    start = start == std::string::npos ? 0 : start + 1;
    std::size_t end = facts.headerBytes.find('\r', item.start);
    std::string whole =
        facts.headerBytes.substr(start, end == std::string::npos ? end : end - start);
    warn(report, "the header file " + facts.paths[2].resolved.hostPath + ", line " +
                     std::to_string(line) + ": " + quoted(whole) +
                     " is split at its comma into separate bulletin lines. Fix: put that line "
                     "between double quotes.");
  }
}

void gatherWarnings(const NodeFacts& facts, CheckReport& report) {
  warnAboutBareLineFeeds(report, facts.configBytes, facts.configName,
                         "so those lines run together into one item");
  for (int item = 1; item <= 3 && item <= static_cast<int>(facts.items.size()); ++item)
    warnAboutPathSpaces(report, facts, item);
  warnAboutShiftedItems(report, facts);
  // The files are looked at only when the configuration reads whole: the paths of a broken one
  // are not what the sysop meant, and a run stops before it opens any of them.
  if (facts.itemError) return;
  warnAboutMissingFiles(report, facts);
  warnAboutDirectories(report, facts);
  warnAboutSameFiles(report, facts);
  warnAboutDriveLetters(report, facts);
  warnAboutEmptyLog(report, facts);
  if (facts.paths.size() >= 3 && facts.paths[2].exists) {
    warnAboutBareLineFeeds(report, facts.headerBytes,
                           "the header file " + facts.paths[2].resolved.hostPath,
                           "so those lines run together into one bulletin line");
  }
  warnAboutSplitHeaderLines(report, facts);
}

// --- how the run would end ------------------------------------------------------------------

std::size_t lineEnds(const std::string& bytes) {
  std::size_t count = 0;
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos;
       at = bytes.find("\r\n", at + 2))
    ++count;
  return count;
}

std::string bulletinSize(const NodeFacts& facts) {
  return counted(lineEnds(facts.bulletin), "line", "lines") + " (" +
         counted(facts.bulletin.size(), "byte", "bytes") + ")";
}

int itemOfPosition(int position) {
  switch (static_cast<Position>(position)) {
    case Position::READ_CALLER_LOG_PATH:
    case Position::OPEN_CALLER_LOG:
      return 1;
    case Position::READ_BULLETIN_PATH:
    case Position::OPEN_BULLETIN:
      return 2;
    case Position::READ_HEADER_PATH:
    case Position::OPEN_HEADER:
      return 3;
    case Position::READ_MAX_ENTRIES:
      return 4;
    case Position::READ_TRAILING_BLANK_LINES:
      return 5;
    default:
      return 0;
  }
}

const PathFacts* pathOfItem(const NodeFacts& facts, int itemNumber) {
  if (itemNumber < 1 || itemNumber > static_cast<int>(facts.paths.size())) return nullptr;
  return &facts.paths[static_cast<std::size_t>(itemNumber - 1)];
}

bool namesAnInput(const NodeFacts& facts);

std::string configurationFix(const NodeFacts& facts, int errorNumber, int itemNumber) {
  std::string item = "item " + std::to_string(itemNumber);
  switch (errorNumber) {
    case READ_PAST_END:
      if (bareLineFeeds(facts.configBytes) > 0) {
        return facts.configName +
               " reads as fewer than five items because its lines end in "
               "a line feed alone. Fix: save it with CR LF line ends.";
      }
      return facts.configName + " holds only " + std::to_string(itemNumber - 1) +
             " of the five items. Fix: give it all five, one per line.";
    case TEXT_TOO_LONG:
      return item +
             " is longer than 32,750 bytes, as after a double quote that is never "
             "closed. Fix: close the quote in " +
             facts.configName + ".";
    case NUMBER_OUT_OF_RANGE:
      return item + " is a number too large for the program. Fix: write a smaller one in " +
             facts.configName + ".";
  }
  return "";
}

std::string openFix(const NodeFacts& facts, int errorNumber, int itemNumber) {
  const PathFacts* path = pathOfItem(facts, itemNumber);
  if (path == nullptr) return "";
  std::string item = itemLabel(itemNumber);
  std::string correct = "correct item " + std::to_string(itemNumber) + " in " + facts.configName;
  switch (errorNumber) {
    case BAD_FILE_NAME:
      return item + " is empty or holds * or ?. Fix: " + correct + ".";
    case PATH_NOT_FOUND:
      return "the directory " + path->missingDirectory + " does not exist. Fix: create it, or " +
             correct + ".";
    case FILE_NOT_FOUND:
      return path->resolved.hostPath + " does not exist." + nearNamesSentence(*path) +
             " Fix: create it, or " + correct + ".";
    case ACCESS_REFUSED:
      if (itemNumber == 2 && namesAnInput(facts)) {
        return "item 2 names a file the run reads (see the warning above). Fix: " + correct + ".";
      }
      return path->resolved.hostPath + " is refused to this user (see the warnings above). " +
             "Fix: " + correct + ", or the permissions.";
    case DEVICE_UNAVAILABLE:
      return path->resolved.hostPath +
             " is a device or named pipe that is not there or not "
             "read. Fix: " +
             correct + ".";
  }
  return "";
}

// What the report means for this node, and what to change; empty where nothing more is known.
std::string fixFor(const NodeFacts& facts, const RunError& error) {
  int position = error.positionNumber;
  int errorNumber = error.errorNumber;
  if (position == static_cast<int>(Position::OPEN_CONFIGURATION)) {
    if (errorNumber == FILE_NOT_FOUND) {
      return "there is no " + facts.configName + " in this directory." +
             nearNamesSentence(facts.config) +
             " Fix: run in the node's directory, where the board starts quorlist, or check the "
             "node number.";
    }
    if (errorNumber == BAD_FILE_NAME) {
      return "the node argument makes a file name holding * or ?. Fix: give the node number.";
    }
    return "";
  }
  if (position >= static_cast<int>(Position::READ_CALLER_LOG_PATH) &&
      position <= static_cast<int>(Position::READ_TRAILING_BLANK_LINES)) {
    return configurationFix(facts, errorNumber, itemOfPosition(position));
  }
  if (position == static_cast<int>(Position::READ_HEADER)) {
    if (errorNumber == READ_PAST_END) {
      return "the header file ends in spaces after its last line end or comma. Fix: end its "
             "last line with CR LF and nothing after it.";
    }
    if (errorNumber == TEXT_TOO_LONG) {
      return "an item of the header file is longer than 32,750 bytes, as after a double quote "
             "that is never closed. Fix: close the quote.";
    }
  }
  if (errorNumber == DISK_FULL) return "the disk took only part of the bulletin. Fix: free space.";
  return openFix(facts, errorNumber, itemOfPosition(position));
}

void describeEnding(const NodeFacts& facts, CheckReport& report) {
  if (!facts.ending.error) {
    report.ending.push_back(
        "A run would list " +
        counted(static_cast<std::uint64_t>(facts.ending.listedCalls), "call", "calls") +
        " and write " + bulletinSize(facts) + " to " + facts.bulletinPath +
        (facts.bulletinCreated ? ", creating it." : "."));
    return;
  }
  const RunError& error = *facts.ending.error;
  report.endsWithError = true;
  report.ending.push_back("A run would stop with \"" + errorReportText(error) + "\".");
  report.ending.push_back(
      "It would stop while " + std::string(positionMeaning(error.positionNumber)) + "; error " +
      std::to_string(error.errorNumber) + " means " + std::string(errorMeaning(error.errorNumber)));
  if (std::string fix = fixFor(facts, error); !fix.empty()) report.ending.push_back("Here: " + fix);
  report.ending.push_back(facts.bulletinWritten
                              ? "The bulletin " + facts.bulletinPath + " would then hold " +
                                    bulletinSize(facts) + ", what was written before the stop."
                              : "The bulletin would be left as it is.");
}

}  // namespace

int CheckReport::exitStatus() const {
  if (endsWithError || destroysFile) return CHECK_FAILS;
  return warnings.empty() ? CHECK_CLEAN : CHECK_WARNINGS;
}

std::string visibleBytes(std::string_view bytes) {
  std::size_t first = bytes.find_first_not_of(' ');
  std::size_t last = bytes.find_last_not_of(' ');
  std::string shown;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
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

CheckReport reportOn(const NodeFacts& facts) {
  CheckReport report;
  describeSettings(facts, report);
  gatherWarnings(facts, report);
  describeEnding(facts, report);
  return report;
}

}  // namespace quorlist
