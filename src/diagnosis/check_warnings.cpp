#include "diagnosis/check_warnings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "diagnosis/report_words.h"
#include "diagnosis/run_progress.h"
#include "files/number_item.h"
#include "output/cp437.h"
#include "scan/caller_log.h"
#include "scan/caller_scan.h"

namespace quorlist {

namespace {

void warn(NodeWarnings& report, WarningTopic topic, const std::string& message) {
  report.warnings.push_back("warning: " + message);
  report.topics.push_back(topic);
}

// A warning tied to a line of a file starts as a compiler's does, "FILE:LINE: warning: ...", so
// that an editor can jump to it.
void warnAt(NodeWarnings& report, WarningTopic topic, const std::string& fileName, std::size_t line,
            const std::string& message) {
  report.warnings.push_back(fileName + ":" + std::to_string(line) + ": warning: " + message);
  report.topics.push_back(topic);
}

// A warning about an item of the configuration, tied to the line it was read from.
void warnOnItem(NodeWarnings& report, WarningTopic topic, const NodeFacts& facts, int itemNumber,
                const std::string& message) {
  const ItemFacts& item = facts.items[static_cast<std::size_t>(itemNumber - 1)];
  warnAt(report, topic, configShown(facts), lineOf(facts.configBytes, item.start), message);
}

// `bytes` with each line feed that has no carriage return before it made `replacement`.
std::string withBareLineFeedsAs(const std::string& bytes, const std::string& replacement) {
  std::string edited;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bool bare = bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r');
    if (bare) {
      edited += replacement;
    } else {
      edited += bytes[i];
    }
  }
  return edited;
}

// " Fix: " and the words of the first remedy that helps; "" where none does.
std::string fixSentence(const std::optional<Remedy>& remedy) {
  return remedy ? " Fix: " + remedy->words : "";
}

// " Fix: WORDS" where `edit`, the change the words ask for, helps; as they are where no edit
// could be made of them, since the check cannot try what it cannot make.
std::string triedFix(FixTrial* trial, const std::string& words,
                     const std::optional<FileEdit>& edit) {
  if (!edit) return " Fix: " + words;
  return fixSentence(firstRemedyThatHelps(trial, {{words, *edit}}));
}

// Line feeds with no carriage return before them, tied to the line of the first. Saving the
// file with CR LF line ends is the fix where the lines were meant to end there; where a line
// feed stands before a line's own CR LF, that makes an empty line of it, and taking the line
// feeds out is the fix. Each is tried; the Fix found is given back.
std::string warnAboutBareLineFeeds(NodeWarnings& report, FixTrial* trial, const std::string& bytes,
                                   const std::string& hostPath, const std::string& fileName,
                                   const std::string& what, const std::string& consequence) {
  std::size_t first = 0;
  std::size_t count = bareLineFeeds(bytes, &first);
  if (count == 0) return "";
  const std::string where =
      count == 1 ? "line " + std::to_string(first) + " of " + fileName
                 : fileName + " (the first is on line " + std::to_string(first) + ")";
  std::optional<Remedy> remedy = firstRemedyThatHelps(
      trial, {{"save " + fileName + " with CR LF line ends (DOS line ends).",
               {hostPath, withBareLineFeedsAs(bytes, "\r\n")}},
              {"remove the " + std::string(count == 1 ? "line feed" : "line feeds") +
                   " alone from " + where + ".",
               {hostPath, withBareLineFeedsAs(bytes, "")}}});
  warnAt(report, WarningTopic::LINE_FEEDS_ALONE, fileName, first,
         what + " ends " + counted(count, "line", "lines") +
             " with a line feed alone (the first is line " + std::to_string(first) +
             "): a line feed alone does not end an item, " + consequence + "." +
             fixSentence(remedy));
  return remedy ? remedy->words : "";
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// The configuration with the bytes of item `itemNumber` that read as `value` replaced by
// `replacement`; nothing where the value does not stand in the item's bytes as it reads.
std::optional<FileEdit> itemReplaced(const NodeFacts& facts, int itemNumber,
                                     const std::string& value, const std::string& replacement) {
  const ItemFacts& item = facts.items[static_cast<std::size_t>(itemNumber - 1)];
  const std::string span = spanOf(facts.configBytes, item);
  const std::size_t at = value.empty() ? std::string::npos : span.find(value);
  if (at == std::string::npos) return std::nullopt;
  return FileEdit{facts.config.resolved.hostPath,
                  facts.configBytes.substr(0, item.start) + span.substr(0, at) + replacement +
                      span.substr(at + value.size()) + facts.configBytes.substr(item.end)};
}

void warnAboutPathSpaces(NodeWarnings& report, const NodeFacts& facts, int itemNumber,
                         FixTrial* trial) {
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
  const std::size_t first = leading ? value.find_first_not_of(" \t") : 0;
  const std::size_t last = trailing ? value.find_last_not_of(" \t") : value.size() - 1;
  const std::string trimmed =
      first == std::string::npos ? "" : value.substr(first, last + 1 - first);
  warnOnItem(report, WarningTopic::PATH_SPACES, facts, itemNumber,
             itemLabel(itemNumber) + " has spaces or tabs " + where + ": " + quotedBytes(value) +
                 " names a file whose name holds them, not the one without them." +
                 triedFix(trial,
                          "remove them from item " + std::to_string(itemNumber) + " in " +
                              configShown(facts) + ".",
                          itemReplaced(facts, itemNumber, value, trimmed)));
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

// The offset of the first byte of the line that holds `offset`.
std::size_t lineStartAt(const std::string& bytes, std::uint64_t offset) {
  std::size_t at = std::min<std::size_t>(offset, bytes.size());
  std::size_t start = at == 0 ? std::string::npos : bytes.rfind('\n', at - 1);
  return start == std::string::npos ? 0 : start + 1;
}

// A comma split a line of the configuration, so that what follows it is read as the next item.
// Two fixes are tried: the line between double quotes, where the comma is part of the path and
// the line holds nothing but the path; and the comma and what follows it taken out, where the
// path ends before the comma (as "HEADER.TXT,Y"). The cause names the one that helps.
std::string commaCause(const NodeFacts& facts, FixTrial* trial, int item) {
  const ItemFacts& read = facts.items[static_cast<std::size_t>(item - 1)];
  const std::string& bytes = facts.configBytes;
  const std::string file = configShown(facts);
  const std::string shifts = " and shifts every later item.";
  const std::size_t comma = static_cast<std::size_t>(read.end) - 1;
  if (read.end == 0 || comma >= bytes.size() || bytes[comma] != ',') {
    return "a comma inside the path of item " + std::to_string(item) + " ends it there" + shifts;
  }
  // What follows the comma on its line, and the line of the item as a whole.
  const std::size_t lineEnd = std::min(bytes.find_first_of("\r\n", comma), bytes.size());
  const std::string after = bytes.substr(comma, lineEnd - comma);
  const std::size_t line = lineOf(bytes, read.start);
  const std::size_t lineStart = lineStartAt(bytes, read.start);
  const std::string whole = lineAt(bytes, read.start);
  const bool rest = static_cast<std::size_t>(item) < facts.items.size();
  const ItemEnding secondEnding =
      rest ? facts.items[static_cast<std::size_t>(item)].ending : ItemEnding::COMMA;
  const bool twoPieces =
      (secondEnding == ItemEnding::LINE_END || secondEnding == ItemEnding::END_OF_FILE) &&
      lineStart + whole.size() == lineEnd;
  std::vector<Remedy> remedies;
  if (twoPieces && whole.find('"') == std::string::npos) {
    remedies.push_back(
        {"put line " + std::to_string(line) + " of " + file +
             " between double quotes, so that it reads " + quotedBytes(whole) + ", quotes and all.",
         {facts.config.resolved.hostPath,
          bytes.substr(0, lineStart) + "\"" + whole + "\"" + bytes.substr(lineEnd)}});
  }
  remedies.push_back(
      {"remove " + quotedBytes(after) + " from line " + std::to_string(lineOf(bytes, comma)) +
           " of " + file + ".",
       {facts.config.resolved.hostPath, bytes.substr(0, comma) + bytes.substr(lineEnd)}});
  std::optional<Remedy> remedy = firstRemedyThatHelps(trial, remedies);
  if (remedy && remedy->words.starts_with("remove")) {
    return "a comma on line " + std::to_string(lineOf(bytes, comma)) + " ends item " +
           std::to_string(item) + " before " + quotedBytes(after.substr(1)) +
           ", which is read as item " + std::to_string(item + 1) + "," + shifts +
           fixSentence(remedy);
  }
  return "a comma inside the path of item " + std::to_string(item) + " ends it there" + shifts +
         fixSentence(remedy);
}

// The configuration with what follows the number of item `itemNumber` on its line taken out.
std::optional<FileEdit> numberLineCut(const NodeFacts& facts, int itemNumber) {
  const std::string& bytes = facts.configBytes;
  const ItemFacts& item = facts.items[static_cast<std::size_t>(itemNumber - 1)];
  const std::size_t number =
      bytes.find_first_not_of(' ', std::min<std::size_t>(item.start, bytes.size()));
  if (number == std::string::npos) return std::nullopt;
  const std::size_t numberEnd = std::min(bytes.find_first_of(" ,\r\n", number), bytes.size());
  const std::size_t lineEnd = std::min(bytes.find_first_of("\r\n", number), bytes.size());
  return FileEdit{facts.config.resolved.hostPath,
                  bytes.substr(0, numberEnd) + bytes.substr(lineEnd)};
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

// True when a number item's bytes look like a path: a path read where a number belongs means
// the items moved.
bool looksLikeAPath(const std::string& bytes) {
  return bytes.find_first_of("./\\:") != std::string::npos &&
         bytes.find_first_not_of("0123456789.+-eEdD") != std::string::npos;
}

// Items that read as what another item holds. Only a comma that ended a path with more on its
// line, or a number line with more after its number, is named as the cause of a shift; a path
// that reads as a number, or a number item that reads as a path, tells of a line missing or one
// too many; any other number item that is no number is only that.
void warnAboutShiftedItems(NodeWarnings& report, const NodeFacts& facts, FixTrial* trial) {
  std::map<int, std::string> commaCauses;
  for (std::size_t i = 0; i < facts.items.size(); ++i) {
    int itemNumber = static_cast<int>(i) + 1;
    std::string reads;
    const ItemFacts& item = facts.items[i];
    bool misplaced = false;
    if (isPathItem(itemNumber) && isWholeNumber(item.value)) {
      reads = " reads " + quotedBytes(item.value) + ", which looks like a number, not a path";
      misplaced = true;
    }
    if (!isPathItem(itemNumber) && !isWholeNumber(item.numberBytes)) {
      reads = " reads " + quotedBytes(item.numberBytes) + ", which is no number, as " +
              numberText(item.number);
      misplaced = looksLikeAPath(item.numberBytes);
    }
    if (reads.empty()) continue;
    if (std::string rest = restOfANumberLine(facts, itemNumber); !rest.empty()) {
      const std::string numberFix =
          triedFix(trial, "write nothing on the number lines but the number.",
                   numberLineCut(facts, itemNumber - 1));
      if (report.anyCause.empty()) {
        report.anyCause = "item " + std::to_string(itemNumber) + rest.substr(2) +
                          ", so the items are shifted." + numberFix;
      }
      warnOnItem(
          report, WarningTopic::SHIFTED_ITEMS, facts, itemNumber,
          itemLabel(itemNumber) + reads + ": the items look shifted: " + rest + "." + numberFix);
      continue;
    }
    if (int comma = commaEndedPath(facts, itemNumber); comma != 0) {
      if (commaCauses.count(comma) == 0) commaCauses[comma] = commaCause(facts, trial, comma);
      const std::string& cause = commaCauses[comma];
      if (report.anyCause.empty()) report.anyCause = cause;
      warnOnItem(report, WarningTopic::SHIFTED_ITEMS, facts, itemNumber,
                 itemLabel(itemNumber) + reads + ": the items are shifted: " + cause);
      continue;
    }
    const std::string order =
        "Fix: give the five items in their order, one a line, in " + configShown(facts) + ".";
    warnOnItem(report, WarningTopic::SHIFTED_ITEMS, facts, itemNumber,
               itemLabel(itemNumber) + reads +
                   (misplaced ? ": the items look shifted, as when a line is missing above it "
                                "or there is one too many. " +
                                    order
                              : ". Fix: write a number in item " + std::to_string(itemNumber) +
                                    " in " + configShown(facts) + "."));
  }
}

// The position at which a run opens the file of item 1, 2 or 3.
Position openingOf(int itemNumber) {
  return itemNumber == CALLER_LOG_PATH_ITEM ? Position::OPEN_CALLER_LOG
         : itemNumber == BULLETIN_PATH_ITEM ? Position::OPEN_BULLETIN
                                            : Position::OPEN_HEADER;
}

// True when the run gets to `place`, or where it stops there or later.
bool runGetsTo(const NodeFacts& facts, Position place) {
  // Past a device whose bytes, or whose taking of them, decide the ending, nothing is known.
  if (!facts.unforeseeable.empty() &&
      runStep(static_cast<int>(place)) > runStep(static_cast<int>(facts.unforeseeableAt))) {
    return false;
  }
  const std::optional<RunError>& error = facts.ending.error;
  return !error || runReaches(error->positionNumber, place);
}

// "a run would", or where the run stops before it gets to `place`, "a run that got as far
// would": a warning says what a path does to a run without contradicting the ending below it.
std::string runThatGetsTo(const NodeFacts& facts, Position place) {
  return runGetsTo(facts, place) ? "a run would" : "a run that got as far would";
}

// " (error N)" when the run stops at the open of item `itemNumber`; "" when it stops elsewhere.
std::string errorAtOpenOf(const NodeFacts& facts, int itemNumber) {
  const std::optional<RunError>& error = facts.ending.error;
  if (!error || itemOfPosition(error->positionNumber) != itemNumber) return "";
  return " (error " + std::to_string(error->errorNumber) + ")";
}

bool missingFile(const PathFacts& path) {
  return !path.badName && path.resolved.directoryFound && !path.exists && !path.isDirectory;
}

// The bytes EF BB BF that an editor saving "UTF-8 with BOM" puts first.
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

void warnAboutMissingFiles(NodeWarnings& report, const NodeFacts& facts) {
  // A caller log's path that a byte-order mark spoiled has the mark's own warning.
  if (facts.callerLogFile && missingFile(*facts.callerLogFile) &&
      !facts.configBytes.starts_with(BYTE_ORDER_MARK)) {
    const PathFacts& log = *facts.callerLogFile;
    warnOnItem(report, WarningTopic::MISSING_FILE, facts, 1,
               itemLabel(1) + ": " + shownPath(log.resolved.hostPath) + " does not exist; " +
                   runThatGetsTo(facts, Position::OPEN_CALLER_LOG) +
                   " create it empty and list nobody." + nearNamesSentence(log) +
                   " Fix: correct item 1 in " + configShown(facts) +
                   " to name the log the board writes.");
  }
  if (facts.headerFile && missingFile(*facts.headerFile)) {
    const PathFacts& header = *facts.headerFile;
    warnOnItem(report, WarningTopic::MISSING_FILE, facts, 3,
               itemLabel(3) + ": " + shownPath(header.resolved.hostPath) + " does not exist, so " +
                   runThatGetsTo(facts, Position::OPEN_HEADER) + " stop when it opens it" +
                   errorAtOpenOf(facts, 3) + "." + nearNamesSentence(header) +
                   " Fix: create the header file, or correct " + "item 3 in " + configShown(facts) +
                   ".");
  }
}

std::string refusalText(int systemError) {
  if (isDirectoryRefusal(systemError)) return "it is a directory";
  return systemErrorText(systemError);
}

void warnAboutNoDirectory(NodeWarnings& report, const NodeFacts& facts, int itemNumber,
                          FixTrial* trial) {
  const PathFacts& path = *facts.pathOf(itemNumber);
  std::string stops = runThatGetsTo(facts, openingOf(itemNumber)) + " stop when it opens " +
                      shownPath(path.resolved.hostPath) + errorAtOpenOf(facts, itemNumber);
  std::string item = std::to_string(itemNumber) + " in " + configShown(facts) + ".";
  if (path.endsInSeparator) {
    warnOnItem(report, WarningTopic::ENDS_IN_SEPARATOR, facts, itemNumber,
               itemLabel(itemNumber) + " ends in a separator, so it names a directory, and " +
                   noDirectoryText(path) + ": " + stops + "." +
                   triedFix(trial, "remove the separator at the end of item " + item,
                            itemReplaced(
                                facts, itemNumber, path.written,
                                path.written.substr(0, path.written.find_last_not_of("/\\") + 1))));
  } else if (path.fileOnTheWay) {
    warnOnItem(report, WarningTopic::FILE_ON_THE_WAY, facts, itemNumber,
               itemLabel(itemNumber) + ": " + noDirectoryText(path) + ", so " + stops +
                   ". Fix: correct item " + item);
  } else {
    warnOnItem(report, WarningTopic::NO_DIRECTORY, facts, itemNumber,
               itemLabel(itemNumber) + ": " + noDirectoryText(path) + ", so " + stops +
                   ". Fix: create the directory, or correct item " + item);
  }
}

void warnAboutDirectories(NodeWarnings& report, const NodeFacts& facts, FixTrial* trial) {
  for (int itemNumber = CALLER_LOG_PATH_ITEM; itemNumber <= HEADER_PATH_ITEM; ++itemNumber) {
    if (facts.pathOf(itemNumber) == nullptr || facts.pathOf(itemNumber)->badName) continue;
    const PathFacts& path = *facts.pathOf(itemNumber);
    if (!path.resolved.directoryFound) {
      // Where a drive's folder is not set or not there, the drive's warning says why.
      bool driveCause = path.landing && !(path.landing->folder && path.landing->folder->found);
      if (!driveCause) warnAboutNoDirectory(report, facts, itemNumber, trial);
      continue;
    }
    bool bulletin = itemNumber == BULLETIN_PATH_ITEM;
    bool written = bulletin || (itemNumber == CALLER_LOG_PATH_ITEM && missingFile(path));
    if (!written || path.writeRefusal == 0 || path.isDirectory || path.isNamedPipe) continue;
    if (isRunningProgramRefusal(path.writeRefusal)) {
      warnOnItem(report, WarningTopic::RUNNING_PROGRAM, facts, itemNumber,
                 itemLabel(itemNumber) + ": " + shownPath(path.resolved.hostPath) +
                     " is a program, which the system lets nobody write while it runs (as "
                     "quorlist itself runs while it writes the bulletin): a run would stop when "
                     "it opens it" +
                     errorAtOpenOf(facts, itemNumber) + ". Fix: correct item " +
                     std::to_string(itemNumber) + " in " + configShown(facts) + ".");
      continue;
    }
    if (path.endsInSeparator) continue;  // the ending below says what the run makes of it
    if (isNameRefusal(path.writeRefusal) ||
        errorNumberForSystemError(path.writeRefusal) != ACCESS_REFUSED) {
      std::string cause = isNameRefusal(path.writeRefusal) ? "it holds " + refusedNameWords()
                                                           : systemErrorText(path.writeRefusal);
      warnOnItem(report, WarningTopic::NO_DIRECTORY, facts, itemNumber,
                 itemLabel(itemNumber) + ": " + shownPath(path.resolved.hostPath) +
                     " cannot be opened for writing: " + cause +
                     "; a run would stop when it opens it" + errorAtOpenOf(facts, itemNumber) +
                     ". Fix: correct item " + std::to_string(itemNumber) + " in " +
                     configShown(facts) + ".");
      continue;
    }
    std::string what = bulletin ? "written" : "created";
    warnOnItem(report, WarningTopic::NO_DIRECTORY, facts, itemNumber,
               itemLabel(itemNumber) + ": " + shownPath(path.resolved.hostPath) + " cannot be " +
                   what + " by this user: " + refusalText(path.writeRefusal) +
                   ". Fix: give the user that runs the board the right to write " +
                   (path.exists ? shownPath(path.resolved.hostPath)
                                : shownPath(hostDirectoryOf(path.resolved.hostPath))) +
                   ", or correct item " + std::to_string(itemNumber) + " in " + configShown(facts) +
                   ".");
  }
}

// The files a run reads that the bulletin's path could name.
struct Input {
  const PathFacts* path;
  std::string what;
};

std::vector<Input> inputsOf(const NodeFacts& facts) {
  std::vector<Input> inputs = {{&facts.config, "the configuration file " + configShown(facts)}};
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
    if (!input.path->bulletinLandsHere) continue;
    std::string outcome =
        refused ? "A run refuses it and stops with error 75 before it empties anything."
                : "A run would empty that file and write the bulletin into it.";
    if (!refused) report.destroysFile = true;
    warnOnItem(report, WarningTopic::SAME_FILE, facts, 2,
               itemLabel(2) + " names the same file as " + input.what + ": " +
                   shownPath(bulletin.resolved.hostPath) + ". " + outcome +
                   " Fix: correct item 2 in " + configShown(facts) + ".");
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
      warnOnItem(report, WarningTopic::DRIVE_LETTER, facts, itemNumber,
                 itemLabel(itemNumber) + " starts with the drive letter " + drive +
                     ", which names no drive on this machine: it is dropped, and the path "
                     "lands at " +
                     shownPath(path.resolved.hostPath) + ". " + setIt.substr(0, setIt.size() - 1) +
                     ", or write the path as this machine names the file.");
    } else {
      cause = variable + " names the folder " + quotedBytes(path.landing->folder->folder) +
              ", which does not exist. " + setIt;
      warnOnItem(report, WarningTopic::DRIVE_LETTER, facts, itemNumber,
                 itemLabel(itemNumber) + ": " + cause);
    }
    report.itemCauses[itemNumber] = cause;
  }
}

void warnAboutEmptyLog(NodeWarnings& report, const NodeFacts& facts) {
  if (!facts.callerLogFile) return;
  const PathFacts& log = *facts.callerLogFile;
  if (!log.exists || log.openError != 0 || recordCountForLength(log.size) > 0) return;
  if (log.isNamedPipe || log.isDevice) return;
  warnOnItem(report, WarningTopic::EMPTY_LOG, facts, 1,
             itemLabel(1) + ": " + shownPath(log.resolved.hostPath) + " holds no record (" +
                 counted(log.size, "byte", "bytes") + "), so " +
                 (runGetsTo(facts, Position::OPEN_CALLER_LOG)
                      ? "a run lists nobody"
                      : "a run that got as far would list nobody") +
                 ". Fix: check that item 1 in " + configShown(facts) +
                 " names the log the board writes.");
}

struct HeaderLine {
  std::size_t number;
  std::size_t start;  // its first byte
  std::string bytes;  // without the line end
};

// The line numbers of offsets taken in increasing order, counted as one pass over the bytes
// (a header of many thousand lines is counted once, not once for each of its lines).
class ForwardLineCounter {
 public:
  explicit ForwardLineCounter(const std::string& bytes) : bytes_(bytes) {}
  std::size_t lineOf(std::size_t offset) {
    offset = std::min(offset, bytes_.size());
    if (offset < countedTo_) return quorlist::lineOf(bytes_, offset);
    line_ += static_cast<std::size_t>(
        std::count(bytes_.begin() + static_cast<std::ptrdiff_t>(countedTo_),
                   bytes_.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
    countedTo_ = offset;
    return line_;
  }

 private:
  const std::string& bytes_;
  std::size_t countedTo_ = 0;
  std::size_t line_ = 1;
};

// Header lines that a comma outside quotes splits into two bulletin lines: one warning for
// all of them, tied to the first, with one Fix that quotes every such line that holds no
// double quote of its own (tried once, however many lines there are).
void warnAboutSplitHeaderLines(NodeWarnings& report, const NodeFacts& facts, FixTrial* trial) {
  if (!facts.headerFile) return;
  const std::string& bytes = facts.headerBytes;
  ForwardLineCounter lines(bytes);
  std::vector<HeaderLine> split;
  for (const ItemFacts& item : facts.headerItems) {
    if (item.ending != ItemEnding::COMMA) continue;
    std::size_t line = lines.lineOf(item.start);
    if (!split.empty() && split.back().number == line) continue;
    std::size_t start = lineStartAt(bytes, item.start);
    std::size_t end = bytes.find('\r', item.start);
    split.push_back(
        {line, start, bytes.substr(start, end == std::string::npos ? end : end - start)});
  }
  if (split.empty()) return;
  std::string quoted = bytes;
  bool quotable = false;
  for (auto line = split.rbegin(); line != split.rend(); ++line) {
    if (line->bytes.find('"') != std::string::npos) continue;
    quotable = true;
    quoted.replace(line->start, line->bytes.size(), "\"" + line->bytes + "\"");
  }
  const HeaderLine& first = split.front();
  std::string words =
      split.size() == 1
          ? "the header file's line " + quotedBytes(first.bytes) +
                " is split at its comma into separate bulletin lines."
          : counted(split.size(), "line", "lines") +
                " of the header file are split at a comma into separate bulletin lines (the "
                "first is line " +
                std::to_string(first.number) + ", " + quotedBytes(first.bytes) + ").";
  if (quotable) {
    words += triedFix(trial,
                      split.size() == 1 ? "put that line between double quotes."
                                        : "put each such line between double quotes.",
                      FileEdit{facts.headerFile->resolved.hostPath, quoted});
  }
  warnAt(report, WarningTopic::SPLIT_HEADER_LINE, shownPath(facts.headerFile->resolved.hostPath),
         first.number, words);
}

// What the check never opens, and so cannot know: what a named pipe or a device gives or takes.
// `itemNumber`: the item that names the file, whose line the warning is tied to; 0 for the
// configuration file itself.
void warnAboutSpecialFile(NodeWarnings& report, const NodeFacts& facts, int itemNumber,
                          const PathFacts& path, const std::string& label, const std::string& fix,
                          const std::string& pipeReading, const std::string& deviceReading) {
  // The null device reads as empty for a run as for the check: nothing is left unknown.
  if ((!path.isNamedPipe && !path.isDevice) || path.isNullDevice) return;
  const std::string name = shownPath(path.resolved.hostPath);
  auto warnOfIt = [&](const std::string& message) {
    if (itemNumber == 0) {
      warn(report, WarningTopic::SPECIAL_FILE, message);
    } else {
      warnOnItem(report, WarningTopic::SPECIAL_FILE, facts, itemNumber, message);
    }
  };
  if (path.isDevice && path.openError != 0) {
    warnOfIt(label + ": " + name +
             " is a device, which a run does not read as a file (only one that reads "
             "as empty, such as NUL); it would stop when it opens it. Fix: " +
             fix);
    return;
  }
  if (path.isNamedPipe) {
    warnOfIt(label + ": " + name +
             " is a named pipe, not a file: the check looks at it without opening it, and " +
             pipeReading + ". Fix: " + fix);
  } else {
    warnOfIt(label + ": " + name + " is a device, which the check does not open: " + deviceReading +
             ". Fix: " + fix);
  }
}

void warnAboutSpecialFiles(NodeWarnings& report, const NodeFacts& facts) {
  const std::string unreadable = "a run cannot read it as it reads a file (see how it ends below)";
  const std::string unknown =
      "it cannot know what the device gives, nor how a run that reads it ends (see below)";
  warnAboutSpecialFile(report, facts, 0, facts.config,
                       "the configuration file " + configShown(facts),
                       "make " + configShown(facts) + " a file.", unreadable, unknown);
  for (int itemNumber : {CALLER_LOG_PATH_ITEM, HEADER_PATH_ITEM}) {
    if (facts.pathOf(itemNumber) == nullptr) continue;
    warnAboutSpecialFile(
        report, facts, itemNumber, *facts.pathOf(itemNumber), itemLabel(itemNumber),
        "name a file in item " + std::to_string(itemNumber) + " in " + configShown(facts) + ".",
        itemNumber == CALLER_LOG_PATH_ITEM ? "a run finds no record in it and lists nobody"
                                           : unreadable,
        itemNumber == CALLER_LOG_PATH_ITEM
            ? "a run takes its length as the system gives it, 0, and lists nobody"
            : unknown);
  }
  if (!facts.bulletinFile) return;
  const PathFacts& bulletin = *facts.bulletinFile;
  const std::string fix = "name a file in item 2 in " + configShown(facts) + ".";
  if (bulletin.isNamedPipe && bulletin.writeLockHeld) {
    const std::string holder =
        bulletin.lockHolder.empty() ? "another program" : "process " + bulletin.lockHolder;
    warnOnItem(report, WarningTopic::SPECIAL_FILE, facts, 2,
               itemLabel(2) + ": " + shownPath(bulletin.resolved.hostPath) +
                   " is a named pipe whose lock " + holder +
                   " holds now, as a run does while it writes the bulletin into it: a run waits "
                   "for the lock (see below). Fix: let one node at a time write into it, or " +
                   fix);
  } else if (bulletin.isNamedPipe) {
    warnOnItem(report, WarningTopic::SPECIAL_FILE, facts, 2,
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
    warnOnItem(report, WarningTopic::SPECIAL_FILE, facts, BULLETIN_PATH_ITEM,
               itemLabel(BULLETIN_PATH_ITEM) + ": " + shownPath(bulletin.resolved.hostPath) +
                   " is a device: a run writes the bulletin to it, " + destination +
                   ". Fix: " + fix);
  }
}

// How many calls a run lists now, as " (2 calls now)", where the run gets as far as listing
// them and the check knows how it ends.
std::string listedNow(const NodeFacts& facts) {
  if (facts.ending.error || !facts.unforeseeable.empty()) return "";
  return " (" + counted(static_cast<std::uint64_t>(facts.ending.listedCalls), "call", "calls") +
         " now)";
}

// A maxEntries with a fraction, which no count of listed calls meets, lists the whole log however
// long it grows, as the sysop hardly meant. A negative whole number lists every call too, and
// is given for that (the README's -1), so it is no warning.
void warnAboutEndlessListing(NodeWarnings& report, const NodeFacts& facts) {
  if (static_cast<int>(facts.items.size()) < MAX_ENTRIES_ITEM) return;
  const float limit = facts.settings.maxEntries;
  if (listingLimitCanBeMet(limit) || (limit < 0 && std::floor(limit) == limit)) return;
  const std::string now = listedNow(facts);
  warnOnItem(report, WarningTopic::ENDLESS_LISTING, facts, MAX_ENTRIES_ITEM,
             itemLabel(MAX_ENTRIES_ITEM) + " is " + numberText(facts.settings.maxEntries) +
                 ", which no count of listed calls meets, so it never ends the listing: a run "
                 "lists every call in the caller log" +
                 now + ". Fix: write how many calls to list, a whole number such as 10, in item " +
                 std::to_string(MAX_ENTRIES_ITEM) + " in " + configShown(facts) + ".");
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

// A maxEntries of 0 does not leave the calls out: the limit is looked at only after the newest
// record that is no sysop logon, so a run lists that record all the same when it is a call. The
// words follow what the run listed, so they never claim a call the run leaves out.
std::string whatLimitZeroLists(const NodeFacts& facts) {
  const std::string now = listedNow(facts);
  const std::string looks =
      " a run looks at the limit only after the newest record that is no sysop logon, ";
  if (now.empty())
    return "which does not leave the calls out:" + looks +
           "so it lists that record all the same when it is a call";
  if (facts.ending.listedCalls == 0) {
    return "which leaves the calls out only by chance:" + looks +
           "and lists that record when it is a call; here it is not, so it lists none" + now;
  }
  return "which does not leave the calls out: a run looks at the limit only after it lists a "
         "call, so it lists one all the same" +
         now;
}

void warnAboutListingLimitZero(NodeWarnings& report, const NodeFacts& facts) {
  if (static_cast<int>(facts.items.size()) < MAX_ENTRIES_ITEM || facts.settings.maxEntries != 0) {
    return;
  }
  warnOnItem(report, WarningTopic::LISTING_LIMIT_ZERO, facts, MAX_ENTRIES_ITEM,
             itemLabel(MAX_ENTRIES_ITEM) + " is 0, " + whatLimitZeroLists(facts) +
                 ". Fix: write how many calls to list, a whole number such as 10, in item " +
                 std::to_string(MAX_ENTRIES_ITEM) + " in " + configShown(facts) + ".");
}

void warnAboutLongBulletin(NodeWarnings& report, const NodeFacts& facts) {
  constexpr std::uint64_t LONGEST_BULLETIN = 64 * 1024;
  if (!facts.bulletinWritten || facts.bulletin.size() <= LONGEST_BULLETIN) return;
  std::string size = counted(facts.bulletin.size(), "byte", "bytes");
  warn(report, WarningTopic::LONG_BULLETIN,
       std::string("the bulletin would be ") + size +
           ", more than 64 KiB: a caller at 2400 bps takes " + readingTime(facts.bulletin.size()) +
           " to read it. Fix: list fewer calls (item 4) or fewer empty lines (item 5) "
           "in " +
           configShown(facts) + ", or shorten the header file.");
}

// Root may write where the board's user may not, so what the check found allowed may be refused
// to the board's runs.
// A word as a POSIX shell takes it back: as it is where it holds nothing the shell acts on,
// else between single quotes.
std::string shellWord(const std::string& word) {
  const char* plain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./:=,+@%";
  if (!word.empty() && word.find_first_not_of(plain) == std::string::npos) return word;
  std::string quoted = "'";
  for (char c : word)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The command that checks as the board's user. sudo starts it with a fresh environment, so the
// drives that this check was given go on its command line.
std::string checkAsCommand(const NodeFacts& facts) {
  std::string command = "sudo -u " + shellWord(facts.user.directoryOwner);
  if (!facts.driveFolders.empty()) command += " env";
  for (const auto& [letter, folder] : facts.driveFolders)
    command += std::string(" QUORLIST_DRIVE_") + letter + "=" + shellWord(folder);
  return command + " quorlist-check " + shellWord(facts.nodeArgument);
}

void warnAboutTheCheckingUser(NodeWarnings& report, const NodeFacts& facts) {
  if (!facts.user.mayDoAnything || facts.user.directoryOwner.empty()) return;
  warn(report, WarningTopic::CHECKING_USER,
       "checked as " + facts.user.name + ", who may read and write where the board's user " +
           "may not: a file found writable here may be refused to the board's runs. Fix: " +
           "check as the user that runs the board: " + checkAsCommand(facts));
}

// An editor that saves "UTF-8 with BOM" puts the bytes EF BB BF first; a run takes them as the
// first bytes of item 1.
void warnAboutByteOrderMark(NodeWarnings& report, const NodeFacts& facts, FixTrial* trial) {
  constexpr std::string_view MARK = BYTE_ORDER_MARK;
  if (!facts.configBytes.starts_with(MARK)) return;
  const std::string file = configShown(facts);
  std::optional<Remedy> remedy = firstRemedyThatHelps(
      trial, {{"save " + file +
                   " without a byte-order mark (in the editor's encoding, \"UTF-8\" "
                   "rather than \"UTF-8 with BOM\"), or plain ASCII.",
               {facts.config.resolved.hostPath, facts.configBytes.substr(MARK.size())}}});
  const std::string cause =
      file +
      " opens with a UTF-8 byte-order mark, the bytes EF BB BF that an editor does not "
      "show: a run takes them as the start of item 1, so the caller log's path reads " +
      quotedBytes(facts.items.empty() ? std::string(MARK) : facts.items.front().value) + "." +
      fixSentence(remedy);
  report.itemCauses[CALLER_LOG_PATH_ITEM] = cause;
  warnAt(report, WarningTopic::BYTE_ORDER_MARK, file, 1, cause);
}

// A log of another board keeps text lines, each ended by a line end, where this board keeps
// records of 64 bytes: line ends that fall anywhere but at a record's end tell of one.
void warnAboutForeignLog(NodeWarnings& report, const NodeFacts& facts) {
  const std::string& bytes = facts.callerLogBytes;
  std::size_t lineEnds = 0;
  std::size_t first = std::string::npos;
  bool offRecordEnd = false;
  for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
    ++lineEnds;
    if (first == std::string::npos) first = at;
    offRecordEnd = offRecordEnd || at % RECORD_SIZE != RECORD_SIZE - 1;
  }
  if (lineEnds < 2 || !offRecordEnd) return;
  const std::string start = bytes.substr(0, std::min<std::size_t>(first, 40));
  warnOnItem(report, WarningTopic::FOREIGN_LOG, facts, CALLER_LOG_PATH_ITEM,
             itemLabel(CALLER_LOG_PATH_ITEM) + ": " +
                 shownPath(facts.callerLogFile->resolved.hostPath) +
                 " holds text lines of any length (the first is " + quotedBytes(start) +
                 "), not records of 64 bytes: it looks like the log of another board, whose "
                 "calls a run reads cut apart at every 64th byte" +
                 listedNow(facts) + ". Fix: name in item 1 in " + configShown(facts) +
                 " the log of 64-byte records that the board writes.");
}

// Header lines that begin with spaces outside quotes, which the item reader skips before an
// item: ASCII art slides to the left. Between double quotes a line keeps them, where it holds
// no double quote of its own.
void warnAboutHeaderLeadingSpaces(NodeWarnings& report, const NodeFacts& facts, FixTrial* trial) {
  const std::string& bytes = facts.headerBytes;
  std::vector<HeaderLine> dropped;
  ForwardLineCounter lines(bytes);
  for (const ItemFacts& item : facts.headerItems) {
    const std::size_t start = item.start;
    if (start >= bytes.size() || (start > 0 && bytes[start - 1] != '\n')) continue;
    std::string line = lineAt(bytes, start);
    std::size_t text = line.find_first_not_of(' ');
    if (text == 0 || text == std::string::npos || line[text] == '"') continue;
    dropped.push_back({lines.lineOf(start), start, line});
  }
  if (dropped.empty()) return;
  std::string quoted = bytes;
  for (auto line = dropped.rbegin(); line != dropped.rend(); ++line) {
    if (line->bytes.find('"') != std::string::npos) continue;
    quoted.replace(line->start, line->bytes.size(), "\"" + line->bytes + "\"");
  }
  const std::string header = shownPath(facts.headerFile->resolved.hostPath);
  const HeaderLine& firstLine = dropped.front();
  std::optional<Remedy> remedy;
  if (firstLine.bytes.find('"') == std::string::npos) {
    remedy = firstRemedyThatHelps(
        trial, {{"put each such line between double quotes: " + quotedBytes(firstLine.bytes) +
                     " becomes " + quotedBytes("\"" + firstLine.bytes + "\"") + ".",
                 {facts.headerFile->resolved.hostPath, quoted}}});
  }
  warnAt(report, WarningTopic::LEADING_SPACES, header, firstLine.number,
         counted(dropped.size(), "line", "lines") + " of the header file " +
             (dropped.size() == 1 ? "starts" : "start") +
             " with spaces, which a run drops, so the line shows further left than it is "
             "drawn (the first is line " +
             std::to_string(firstLine.number) + ", " + quotedBytes(firstLine.bytes) + ")." +
             fixSentence(remedy));
}

// The length of the UTF-8 sequence at `at` for a character from U+0080 up, or 0 where the
// bytes are no such sequence.
std::size_t utf8SequenceAt(const std::string& bytes, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  unsigned char lead = byte(at);
  std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (lead >= 0xF5 || length == 0 || at + length > bytes.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// A header saved by an editor of today in UTF-8: the board sends its bytes as they are, and a
// caller's terminal shows each byte as a glyph of the PC's character set, so "╔" (E2 95 94)
// shows as "Γòö". Said where every byte from 128 up belongs to a UTF-8 sequence, as the bytes of
// a header drawn in the PC's own characters hardly ever do.
void warnAboutUtf8Header(NodeWarnings& report, const NodeFacts& facts) {
  const std::string& bytes = facts.headerBytes;
  std::size_t first = std::string::npos;
  for (std::size_t at = 0; at < bytes.size();) {
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      ++at;
      continue;
    }
    std::size_t length = utf8SequenceAt(bytes, at);
    if (length == 0) return;
    if (first == std::string::npos) first = at;
    at += length;
  }
  if (first == std::string::npos) return;
  // The first few characters from the first one, and the glyphs a caller sees for their bytes.
  std::string shown;
  std::string seen;
  for (std::size_t at = first, characters = 0; at < bytes.size() && characters < 3; ++characters) {
    std::size_t length =
        static_cast<unsigned char>(bytes[at]) < 0x80 ? 0 : utf8SequenceAt(bytes, at);
    if (length == 0) break;
    shown += bytes.substr(at, length);
    for (std::size_t i = 0; i < length; ++i)
      seen += cp437Utf8(static_cast<unsigned char>(bytes[at + i]));
    at += length;
  }
  const std::string header = shownPath(facts.headerFile->resolved.hostPath);
  const std::string path = shellWord(facts.headerFile->resolved.hostPath);
  warnAt(report, WarningTopic::UTF8_HEADER, header, lineOf(bytes, first),
         "the header file is saved as UTF-8: a caller's terminal shows each of its bytes as a "
         "character of the PC's own (code page 437), so \"" +
             shown + "\" shows as \"" + seen +
             "\" to every caller. Fix: convert it to that code page: iconv -f UTF-8 -t CP437 " +
             path + " > " + path + ".437 && mv " + path + ".437 " + path);
}

}  // namespace

bool bulletinNamesAnInput(const NodeFacts& facts) {
  for (const Input& input : inputsOf(facts)) {
    if (input.path->bulletinLandsHere) return true;
  }
  return false;
}

// A Ctrl-Z (byte 26) ends the items for the reader, as DOS took it to end a text file: where
// more than blanks follows it and the configuration reads short, it is what ended the items.
void findEndOfFileMark(NodeWarnings& report, const NodeFacts& facts, FixTrial* trial) {
  if (!facts.itemError || facts.itemError->errorNumber != READ_PAST_END) return;
  const std::string& bytes = facts.configBytes;
  std::size_t mark = bytes.find(static_cast<char>(END_OF_FILE_MARK));
  if (mark == std::string::npos ||
      bytes.find_first_not_of(" \t\r\n\x1A", mark) == std::string::npos) {
    return;
  }
  const std::string where =
      "line " + std::to_string(lineOf(bytes, mark)) + " of " + configShown(facts);
  std::string without = bytes;
  without.erase(mark, 1);
  std::optional<Remedy> remedy = firstRemedyThatHelps(
      trial, {{"remove it from " + where + ".", {facts.config.resolved.hostPath, without}}});
  report.anyCause = "a Ctrl-Z (byte 26) on " + where +
                    " ends the items there, as it ended a text file on DOS: a run reads nothing "
                    "after it." +
                    fixSentence(remedy);
}

void gatherWarnings(const NodeFacts& facts, NodeWarnings& report, FixTrial* trial) {
  warnAboutTheCheckingUser(report, facts);
  warnAboutByteOrderMark(report, facts, trial);
  report.lineEndFix = warnAboutBareLineFeeds(
      report, trial, facts.configBytes, facts.config.resolved.hostPath, configShown(facts),
      configShown(facts), "so those lines run together into one item");
  for (int item = CALLER_LOG_PATH_ITEM;
       item <= HEADER_PATH_ITEM && item <= static_cast<int>(facts.items.size()); ++item)
    warnAboutPathSpaces(report, facts, item, trial);
  warnAboutShiftedItems(report, facts, trial);
  findEndOfFileMark(report, facts, trial);
  // The files are looked at only when the configuration reads whole and its items are not
  // shifted: the paths of a broken one are not what the sysop meant (and a run stops before it
  // opens any of them), and advice on them would lead away from the cause.
  if (facts.itemError || !report.anyCause.empty()) return;
  warnAboutMissingFiles(report, facts);
  warnAboutDirectories(report, facts, trial);
  warnAboutSameFiles(report, facts);
  warnAboutDriveLetters(report, facts);
  warnAboutEmptyLog(report, facts);
  warnAboutForeignLog(report, facts);
  warnAboutSpecialFiles(report, facts);
  warnAboutEndlessListing(report, facts);
  warnAboutListingLimitZero(report, facts);
  warnAboutLongBulletin(report, facts);
  if (facts.headerFile && facts.headerFile->exists) {
    const std::string header = shownPath(facts.headerFile->resolved.hostPath);
    warnAboutBareLineFeeds(report, trial, facts.headerBytes, facts.headerFile->resolved.hostPath,
                           header, "the header file " + header,
                           "so those lines run together into one bulletin line");
    warnAboutSplitHeaderLines(report, facts, trial);
    warnAboutHeaderLeadingSpaces(report, facts, trial);
    warnAboutUtf8Header(report, facts);
  }
}

}  // namespace quorlist
