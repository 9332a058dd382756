#include "diagnosis/check_warnings.h"

#include <cstring>

#include "diagnosis/report_words.h"
#include "files/number_item.h"
#include "scan/caller_log.h"
#include "scan/caller_scan.h"

namespace quorlist {

namespace {

void warn(NodeWarnings& report, const std::string& message) {
  report.warnings.push_back("warning: " + message);
}

// A warning tied to a line of a file starts as a compiler's does, "FILE:LINE: warning: ...", so
// that an editor can jump to it.
void warnAt(NodeWarnings& report, const std::string& fileName, std::size_t line,
            const std::string& message) {
  report.warnings.push_back(fileName + ":" + std::to_string(line) + ": warning: " + message);
}

// A warning about an item of the configuration, tied to the line it was read from.
void warnOnItem(NodeWarnings& report, const NodeFacts& facts, int itemNumber,
                const std::string& message) {
  const ItemFacts& item = facts.items[static_cast<std::size_t>(itemNumber - 1)];
  warnAt(report, facts.configName, lineOf(facts.configBytes, item.start), message);
}

// Line feeds with no carriage return before them, tied to the line of the first.
void warnAboutBareLineFeeds(NodeWarnings& report, const std::string& bytes,
                            const std::string& fileName, const std::string& what,
                            const std::string& consequence) {
  std::size_t first = 0;
  std::size_t count = bareLineFeeds(bytes, &first);
  if (count == 0) return;
  warnAt(report, fileName, first,
         what + " ends " + counted(count, "line", "lines") +
             " with a line feed alone (the first is line " + std::to_string(first) +
             "): a line feed alone does not end an item, " + consequence + ". Fix: save " +
             fileName + " with CR LF line ends (DOS line ends).");
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

void warnAboutPathSpaces(NodeWarnings& report, const NodeFacts& facts, int itemNumber) {
  const std::string& value = facts.items[static_cast<std::size_t>(itemNumber - 1)].value;
  bool leading = !value.empty() && isBlank(value.front());
  // Where the system itself drops the spaces at the end of a name, the run finds the file meant.
  const PathFacts* path = facts.pathOf(itemNumber);
  bool trailing =
      !value.empty() && isBlank(value.back()) && !(path != nullptr && path->trailingBlanksDropped);
  if (!leading && !trailing) return;
  std::string where = leading && trailing ? "at its start and its end"
                      : leading           ? "at its start"
                                          : "at its end";
  warnOnItem(report, facts, itemNumber,
             itemLabel(itemNumber) + " has spaces or tabs " + where + ": " + quotedBytes(value) +
                 " names a file whose name holds them, not the one without them. Fix: remove "
                 "them from item " +
                 std::to_string(itemNumber) + " in " + facts.configName + ".");
}

// The first earlier path item that a comma ended while more followed on the same line; 0 for
// none.
int commaEndedPath(const NodeFacts& facts, int beforeItem) {
  for (int item = CALLER_LOG_PATH_ITEM; item < beforeItem && item <= HEADER_PATH_ITEM; ++item) {
    const ItemFacts& read = facts.items[static_cast<std::size_t>(item - 1)];
    if (read.ending != ItemEnding::COMMA) continue;
    std::size_t next = read.end;
    if (next < facts.configBytes.size() && facts.configBytes[next] != '\r') return item;
  }
  return 0;
}

// The line of the file that holds `offset`, without its line end.
std::string lineAt(const std::string& bytes, std::uint64_t offset) {
  std::size_t at = std::min<std::size_t>(offset, bytes.size());
  std::size_t start = at == 0 ? std::string::npos : bytes.rfind('\n', at - 1);
  start = start == std::string::npos ? 0 : start + 1;
  std::size_t end = bytes.find_first_of("\r\n", start);
  return bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A comma inside a path split it in two. Where the line holds nothing but the two pieces, the
// fix is that line between double quotes; otherwise the path that holds the comma is.
std::string commaCause(const NodeFacts& facts, int item) {
  const ItemFacts& read = facts.items[static_cast<std::size_t>(item - 1)];
  const std::string cause = "a comma inside the path of item " + std::to_string(item) +
                            " ends it there and shifts every later item. Fix: put ";
  const bool rest = static_cast<std::size_t>(item) < facts.items.size();
  const ItemEnding secondEnding =
      rest ? facts.items[static_cast<std::size_t>(item)].ending : ItemEnding::COMMA;
  if (secondEnding != ItemEnding::LINE_END && secondEnding != ItemEnding::END_OF_FILE) {
    return cause + "the path that holds the comma between double quotes in " + facts.configName +
           ".";
  }
  std::size_t line = lineOf(facts.configBytes, read.start);
  std::string whole = lineAt(facts.configBytes, read.start);
  return cause + "line " + std::to_string(line) + " of " + facts.configName +
         " between double quotes: " + quotedBytes(whole) + " becomes " +
         quotedBytes("\"" + whole + "\"") + ".";
}

// An item read from what followed the previous item's number on the same line, as "10 entries"
// gives 10 and then "entries".
std::string restOfANumberLine(const NodeFacts& facts, int itemNumber) {
  if (itemNumber < 2 || isPathItem(itemNumber - 1)) return "";
  const ItemFacts& previous = facts.items[static_cast<std::size_t>(itemNumber - 2)];
  const ItemFacts& item = facts.items[static_cast<std::size_t>(itemNumber - 1)];
  std::size_t line = lineOf(facts.configBytes, item.start);
  if (line != lineOf(facts.configBytes, previous.start)) return "";
  return "it was read from the rest of line " + std::to_string(line) +
         ", after the number of item " + std::to_string(itemNumber - 1);
}

void warnAboutShiftedItems(NodeWarnings& report, const NodeFacts& facts) {
  for (std::size_t i = 0; i < facts.items.size(); ++i) {
    int itemNumber = static_cast<int>(i) + 1;
    std::string reads;
    const ItemFacts& item = facts.items[i];
    if (isPathItem(itemNumber) && isWholeNumber(item.value)) {
      reads = " reads " + quotedBytes(item.value) + ", which looks like a number, not a path";
    }
    if (!isPathItem(itemNumber) && !isWholeNumber(item.numberBytes)) {
      reads = " reads " + quotedBytes(item.numberBytes) + ", which is no number, as " +
              numberText(item.number);
    }
    if (reads.empty()) continue;
    const std::string numberLines = "Fix: write nothing on the number lines but the number.";
    if (std::string rest = restOfANumberLine(facts, itemNumber); !rest.empty()) {
      if (report.anyCause.empty()) {
        report.anyCause = "item " + std::to_string(itemNumber) + rest.substr(2) +
                          ", so the items are shifted. " + numberLines;
      }
      warnOnItem(
          report, facts, itemNumber,
          itemLabel(itemNumber) + reads + ": the items look shifted: " + rest + ". " + numberLines);
      continue;
    }
    int comma = commaEndedPath(facts, itemNumber);
    std::string cause;
    if (comma != 0) {
      cause = commaCause(facts, comma);
      if (report.anyCause.empty()) report.anyCause = cause;
    }
    warnOnItem(report, facts, itemNumber,
               itemLabel(itemNumber) + reads +
                   ": the items look shifted, as when a comma inside a path splits it in two" +
                   (comma != 0 ? ": " + cause
                               : ". Fix: put a path that holds a comma between double quotes, "
                                 "and write nothing on the number lines but the number."));
  }
}

bool missingFile(const PathFacts& path) {
  return !path.badName && path.resolved.directoryFound && !path.exists && !path.isDirectory;
}

void warnAboutMissingFiles(NodeWarnings& report, const NodeFacts& facts) {
  if (facts.callerLogFile && missingFile(*facts.callerLogFile)) {
    const PathFacts& log = *facts.callerLogFile;
    warnOnItem(report, facts, 1,
               itemLabel(1) + ": " + shownPath(log.resolved.hostPath) +
                   " does not exist; a run would create it empty and list nobody." +
                   nearNamesSentence(log) + " Fix: correct item 1 in " + facts.configName +
                   " to name the log the board writes.");
  }
  if (facts.headerFile && missingFile(*facts.headerFile)) {
    const PathFacts& header = *facts.headerFile;
    warnOnItem(report, facts, 3,
               itemLabel(3) + ": " + shownPath(header.resolved.hostPath) +
                   " does not exist, so a run would stop when it opens it (error 53)." +
                   nearNamesSentence(header) + " Fix: create the header file, or correct " +
                   "item 3 in " + facts.configName + ".");
  }
}

std::string refusalText(int systemError) {
  if (isDirectoryRefusal(systemError)) return "it is a directory";
  return systemErrorText(systemError);
}

// " (error N)" when the run stops at the open of item `itemNumber`; "" when it stops elsewhere.
std::string errorAtOpenOf(const NodeFacts& facts, int itemNumber) {
  const std::optional<RunError>& error = facts.ending.error;
  if (!error || itemOfPosition(error->positionNumber) != itemNumber) return "";
  return " (error " + std::to_string(error->errorNumber) + ")";
}

void warnAboutNoDirectory(NodeWarnings& report, const NodeFacts& facts, int itemNumber) {
  const PathFacts& path = *facts.pathOf(itemNumber);
  std::string stops = "a run would stop when it opens " + shownPath(path.resolved.hostPath) +
                      errorAtOpenOf(facts, itemNumber);
  std::string item = std::to_string(itemNumber) + " in " + facts.configName + ".";
  if (path.endsInSeparator) {
    warnOnItem(report, facts, itemNumber,
               itemLabel(itemNumber) + " ends in a separator, so it names a directory, and " +
                   noDirectoryText(path) + ": " + stops +
                   ". Fix: remove the separator at the end of item " + item);
  } else if (path.fileOnTheWay) {
    warnOnItem(report, facts, itemNumber,
               itemLabel(itemNumber) + ": " + noDirectoryText(path) + ", so " + stops +
                   ". Fix: correct item " + item);
  } else {
    warnOnItem(report, facts, itemNumber,
               itemLabel(itemNumber) + ": " + noDirectoryText(path) + ", so " + stops +
                   ". Fix: create the directory, or correct item " + item);
  }
}

void warnAboutDirectories(NodeWarnings& report, const NodeFacts& facts) {
  for (int itemNumber = CALLER_LOG_PATH_ITEM; itemNumber <= HEADER_PATH_ITEM; ++itemNumber) {
    if (facts.pathOf(itemNumber) == nullptr || facts.pathOf(itemNumber)->badName) continue;
    const PathFacts& path = *facts.pathOf(itemNumber);
    if (!path.resolved.directoryFound) {
      // Where a drive's folder is not set or not there, the drive's warning says why.
      bool driveCause = path.landing && !(path.landing->folder && path.landing->folder->found);
      if (!driveCause) warnAboutNoDirectory(report, facts, itemNumber);
      continue;
    }
    bool bulletin = itemNumber == BULLETIN_PATH_ITEM;
    bool written = bulletin || (itemNumber == CALLER_LOG_PATH_ITEM && missingFile(path));
    if (!written || path.writeRefusal == 0 || path.isDirectory || path.isNamedPipe) continue;
    if (isRunningProgramRefusal(path.writeRefusal)) {
      warn(report, itemLabel(itemNumber) + ": " + shownPath(path.resolved.hostPath) +
                       " is a program, which the system lets nobody write while it runs (as "
                       "quorlist itself runs while it writes the bulletin): a run would stop when "
                       "it opens it" +
                       errorAtOpenOf(facts, itemNumber) + ". Fix: correct item " +
                       std::to_string(itemNumber) + " in " + facts.configName + ".");
      continue;
    }
    if (path.endsInSeparator) continue;  // the ending below says what the run makes of it
    if (isNameRefusal(path.writeRefusal) ||
        errorNumberForSystemError(path.writeRefusal) != ACCESS_REFUSED) {
      std::string cause = isNameRefusal(path.writeRefusal) ? "it holds " + refusedNameWords()
                                                           : systemErrorText(path.writeRefusal);
      warnOnItem(report, facts, itemNumber,
                 itemLabel(itemNumber) + ": " + shownPath(path.resolved.hostPath) +
                     " cannot be opened for writing: " + cause +
                     "; a run would stop when it opens it" + errorAtOpenOf(facts, itemNumber) +
                     ". Fix: correct item " + std::to_string(itemNumber) + " in " +
                     facts.configName + ".");
      continue;
    }
    std::string what = bulletin ? "written" : "created";
    warnOnItem(report, facts, itemNumber,
               itemLabel(itemNumber) + ": " + shownPath(path.resolved.hostPath) + " cannot be " +
                   what + " by this user: " + refusalText(path.writeRefusal) +
                   ". Fix: give the user that runs the board the right to write " +
                   (path.exists ? shownPath(path.resolved.hostPath)
                                : shownPath(hostDirectoryOf(path.resolved.hostPath))) +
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
  if (facts.callerLogFile) inputs.push_back({&*facts.callerLogFile, "the caller log (item 1)"});
  if (facts.headerFile) inputs.push_back({&*facts.headerFile, "the header file (item 3)"});
  return inputs;
}

void warnAboutSameFiles(NodeWarnings& report, const NodeFacts& facts) {
  if (!facts.bulletinFile || facts.bulletinFile->badName) return;
  const PathFacts& bulletin = *facts.bulletinFile;
  std::vector<Input> inputs = inputsOf(facts);
  bool refused = facts.ending.error && facts.ending.error->errorNumber == ACCESS_REFUSED &&
                 facts.ending.error->positionNumber == static_cast<int>(Position::OPEN_BULLETIN);
  for (const Input& input : inputs) {
    if (!sameFile(bulletin, *input.path)) continue;
    std::string outcome =
        refused ? "A run refuses it and stops with error 75 before it empties anything."
                : "A run would empty that file and write the bulletin into it.";
    if (!refused) report.destroysFile = true;
    warnOnItem(report, facts, 2,
               itemLabel(2) + " names the same file as " + input.what + ": " +
                   shownPath(bulletin.resolved.hostPath) + ". " + outcome +
                   " Fix: correct item 2 in " + facts.configName + ".");
  }
}

// A drive with a folder set is the sysop's own doing and only shown; one without is dropped,
// which surprises a sysop who moved the board from DOS.
void warnAboutDriveLetters(NodeWarnings& report, const NodeFacts& facts) {
  for (int itemNumber = CALLER_LOG_PATH_ITEM; itemNumber <= HEADER_PATH_ITEM; ++itemNumber) {
    if (facts.pathOf(itemNumber) == nullptr) continue;
    const PathFacts& path = *facts.pathOf(itemNumber);
    if (path.badName || !path.landing || (path.landing->folder && path.landing->folder->found)) {
      continue;
    }
    const std::string drive = path.written.substr(0, 2);
    const std::string variable = "QUORLIST_DRIVE_" + std::string(1, path.landing->letter);
    const std::string setIt =
        "Fix: set " + variable + " to the folder that stands for drive " + drive + ".";
    std::string cause;
    if (!path.landing->folder) {
      cause = "drive " + drive + " has no folder set (" + variable +
              "), so its letter is dropped and the path lands at " +
              shownPath(path.resolved.hostPath) + ". " + setIt;
      warnOnItem(report, facts, itemNumber,
                 itemLabel(itemNumber) + " starts with the drive letter " + drive +
                     ", which names no drive on this machine: it is dropped, and the path "
                     "lands at " +
                     shownPath(path.resolved.hostPath) + ". " + setIt.substr(0, setIt.size() - 1) +
                     ", or write the path as this machine names the file.");
    } else {
      cause = variable + " names the folder " + quotedBytes(path.landing->folder->folder) +
              ", which does not exist. " + setIt;
      warnOnItem(report, facts, itemNumber, itemLabel(itemNumber) + ": " + cause);
    }
    report.itemCauses[itemNumber] = cause;
  }
}

void warnAboutEmptyLog(NodeWarnings& report, const NodeFacts& facts) {
  if (!facts.callerLogFile) return;
  const PathFacts& log = *facts.callerLogFile;
  if (!log.exists || log.openError != 0 || recordCountForLength(log.size) > 0) return;
  if (log.isNamedPipe || log.isDevice) return;
  warnOnItem(report, facts, 1,
             itemLabel(1) + ": " + shownPath(log.resolved.hostPath) + " holds no record (" +
                 counted(log.size, "byte", "bytes") +
                 "), so a run lists nobody. Fix: check that item 1 in " + facts.configName +
                 " names the log the board writes.");
}

// Header lines that a comma outside quotes splits into two bulletin lines.
void warnAboutSplitHeaderLines(NodeWarnings& report, const NodeFacts& facts) {
  if (!facts.headerFile) return;
  std::size_t lastLine = 0;
  for (const ItemFacts& item : facts.headerItems) {
    if (item.ending != ItemEnding::COMMA) continue;
    std::size_t line = lineOf(facts.headerBytes, item.start);
    if (line == lastLine) continue;
    lastLine = line;
    std::size_t start = facts.headerBytes.rfind('\n', item.start);
    start = start == std::string::npos ? 0 : start + 1;
    std::size_t end = facts.headerBytes.find('\r', item.start);
    std::string whole =
        facts.headerBytes.substr(start, end == std::string::npos ? end : end - start);
    warnAt(report, shownPath(facts.headerFile->resolved.hostPath), line,
           "the header file's line " + quotedBytes(whole) +
               " is split at its comma into separate bulletin lines. Fix: put that line "
               "between double quotes.");
  }
}

// What the check never opens, and so cannot know: what a named pipe or a device gives or takes.
void warnAboutSpecialFile(NodeWarnings& report, const PathFacts& path, const std::string& label,
                          const std::string& fix, const std::string& pipeReading) {
  if (!path.isNamedPipe && !path.isDevice) return;
  const std::string name = shownPath(path.resolved.hostPath);
  if (path.isDevice && path.openError != 0) {
    warn(report, label + ": " + name +
                     " is a device, which a run does not read as a file (only one that reads "
                     "as empty, such as NUL); it would stop when it opens it. Fix: " +
                     fix);
    return;
  }
  if (path.isNamedPipe) {
    warn(report,
         label + ": " + name +
             " is a named pipe, not a file: the check looks at it without opening it, and " +
             pipeReading + ". Fix: " + fix);
  } else {
    warn(report, label + ": " + name +
                     " is a device, which the check does not open, so it cannot know what it "
                     "gives; a run reads what comes, and the check takes it as empty. Fix: " +
                     fix);
  }
}

void warnAboutSpecialFiles(NodeWarnings& report, const NodeFacts& facts) {
  const std::string unreadable = "a run cannot read it as it reads a file (see how it ends below)";
  warnAboutSpecialFile(report, facts.config, "the configuration file " + facts.configName,
                       "make " + facts.configName + " a file.", unreadable);
  for (int itemNumber : {CALLER_LOG_PATH_ITEM, HEADER_PATH_ITEM}) {
    if (facts.pathOf(itemNumber) == nullptr) continue;
    warnAboutSpecialFile(
        report, *facts.pathOf(itemNumber), itemLabel(itemNumber),
        "name a file in item " + std::to_string(itemNumber) + " in " + facts.configName + ".",
        itemNumber == CALLER_LOG_PATH_ITEM ? "a run finds no record in it and lists nobody"
                                           : unreadable);
  }
  if (!facts.bulletinFile) return;
  const PathFacts& bulletin = *facts.bulletinFile;
  const std::string fix = "name a file in item 2 in " + facts.configName + ".";
  if (bulletin.isNamedPipe) {
    warnOnItem(report, facts, 2,
               itemLabel(2) + ": " + shownPath(bulletin.resolved.hostPath) +
                   " is a named pipe: a run writes the bulletin into it while another program "
                   "reads it, and stops with error 68 when none does. The check does not open "
                   "it, so it cannot know which; it takes it that none reads. Fix: " +
                   fix);
  }
  if (bulletin.isDevice) {
    const std::string destination =
        bulletin.deviceDestination.empty()
            ? "and how the device takes it (a full device gives error 61) cannot be known "
              "beforehand"
            : bulletin.deviceDestination;
    warnOnItem(report, facts, BULLETIN_PATH_ITEM,
               itemLabel(BULLETIN_PATH_ITEM) + ": " + shownPath(bulletin.resolved.hostPath) +
                   " is a device: a run writes the bulletin to it, " + destination +
                   ". Fix: " + fix);
  }
}

// A maxEntries that no count of listed calls meets lists the whole log, however long it grows.
void warnAboutEndlessListing(NodeWarnings& report, const NodeFacts& facts) {
  if (static_cast<int>(facts.items.size()) < MAX_ENTRIES_ITEM) return;
  if (listingLimitCanBeMet(facts.settings.maxEntries)) return;
  // How many that is now, where the run gets as far as listing them.
  std::string now =
      facts.ending.error
          ? std::string()
          : " (" + counted(static_cast<std::uint64_t>(facts.ending.listedCalls), "call", "calls") +
                " now)";
  warnOnItem(report, facts, MAX_ENTRIES_ITEM,
             itemLabel(MAX_ENTRIES_ITEM) + " is " + numberText(facts.settings.maxEntries) +
                 ", which no count of listed calls meets, so it never ends the listing: a run "
                 "lists every call in the caller log" +
                 now + ". Fix: write how many calls to list, a whole number such as 10, in item " +
                 std::to_string(MAX_ENTRIES_ITEM) + " in " + facts.configName + ".");
}

// How long a caller takes to read `bytes` at 2400 bps: ten bits a byte (a start and a stop bit
// with each eight), as "4 minutes 33 seconds".
std::string readingTime(std::uint64_t bytes) {
  constexpr std::uint64_t BYTES_A_SECOND = 2400 / 10;
  std::uint64_t seconds = (bytes + BYTES_A_SECOND - 1) / BYTES_A_SECOND;
  // Built by appends: a literal joined to a temporary string trips GCC 12's -Wrestrict.
  std::string time;
  if (seconds >= 60) time.append(counted(seconds / 60, "minute", "minutes"));
  if (seconds % 60 != 0 || seconds < 60) {
    if (!time.empty()) time.append(" ");
    time.append(counted(seconds % 60, "second", "seconds"));
  }
  return time;
}

void warnAboutLongBulletin(NodeWarnings& report, const NodeFacts& facts) {
  constexpr std::uint64_t LONGEST_BULLETIN = 64 * 1024;
  if (!facts.bulletinWritten || facts.bulletin.size() <= LONGEST_BULLETIN) return;
  std::string size = counted(facts.bulletin.size(), "byte", "bytes");
  warn(report, std::string("the bulletin would be ") + size +
                   ", more than 64 KiB: a caller at 2400 bps takes " +
                   readingTime(facts.bulletin.size()) +
                   " to read it. Fix: list fewer calls (item 4) or fewer empty lines (item 5) "
                   "in " +
                   facts.configName + ", or shorten the header file.");
}

// Root may write where the board's user may not, so what the check found allowed may be refused
// to the board's runs.
void warnAboutTheCheckingUser(NodeWarnings& report, const NodeFacts& facts) {
  if (!facts.user.mayDoAnything || facts.user.directoryOwner.empty()) return;
  warn(report, "checked as " + facts.user.name +
                   ", who may read and write where the board's user " +
                   "may not: a file found writable here may be refused to the board's runs. Fix: " +
                   "check as the user that runs the board: sudo -u " + facts.user.directoryOwner +
                   " quorlist-check " + facts.nodeArgument);
}

}  // namespace

bool bulletinNamesAnInput(const NodeFacts& facts) {
  if (!facts.bulletinFile) return false;
  for (const Input& input : inputsOf(facts)) {
    if (sameFile(*facts.bulletinFile, *input.path)) return true;
  }
  return false;
}

void gatherWarnings(const NodeFacts& facts, NodeWarnings& report) {
  warnAboutTheCheckingUser(report, facts);
  warnAboutBareLineFeeds(report, facts.configBytes, facts.configName, facts.configName,
                         "so those lines run together into one item");
  for (int item = CALLER_LOG_PATH_ITEM;
       item <= HEADER_PATH_ITEM && item <= static_cast<int>(facts.items.size()); ++item)
    warnAboutPathSpaces(report, facts, item);
  warnAboutShiftedItems(report, facts);
  // The files are looked at only when the configuration reads whole and its items are not
  // shifted: the paths of a broken one are not what the sysop meant (and a run stops before it
  // opens any of them), and advice on them would lead away from the cause.
  if (facts.itemError || !report.anyCause.empty()) return;
  warnAboutMissingFiles(report, facts);
  warnAboutDirectories(report, facts);
  warnAboutSameFiles(report, facts);
  warnAboutDriveLetters(report, facts);
  warnAboutEmptyLog(report, facts);
  warnAboutSpecialFiles(report, facts);
  warnAboutEndlessListing(report, facts);
  warnAboutLongBulletin(report, facts);
  if (facts.headerFile && facts.headerFile->exists) {
    const std::string header = shownPath(facts.headerFile->resolved.hostPath);
    warnAboutBareLineFeeds(report, facts.headerBytes, header, "the header file " + header,
                           "so those lines run together into one bulletin line");
  }
  warnAboutSplitHeaderLines(report, facts);
}

}  // namespace quorlist
