/*
 * Turns the facts gathered about a node into the lines a sysop reads and into an exit status.
 * reportOn fills one CheckReport in three steps: what the run would read, the warnings, then how
 * the run would end. The ending comes last because describeEnding hands the report to adviceGiven,
 * which can then draw on what the warnings step left in it. Along the way flags are set in the
 * report, and exitStatus judges by those flags and the warnings alone, not by the wording of the
 * lines.
 */
#include "check/check_report.h"

#include <chrono>

#include "core/error_guide.h"
#include "diagnosis/check_warnings.h"
#include "diagnosis/ending_advice.h"
#include "diagnosis/report_words.h"
#include "files/file_access.h"
#include "output/console_display.h"
#include "scan/caller_log.h"

namespace quorlist {

namespace {

std::string caseMatchText(CaseMatch match) {
  switch (match) {
    case CaseMatch::AS_WRITTEN:
      return "spelled as written";
    case CaseMatch::UPPER_CASE:
      return "found by its upper-case spelling";
    case CaseMatch::IGNORING_CASE:
      return "found without regard to case";
  }
  // A value that no case names gets an empty text, which pathStatus would show as empty
  // parentheses. With no default in the switch, compilers can warn of an enumerator left without
  // its words.
  return "";
}

// The first obstacle found decides the text, so the order of the tests matters: a path must have a
// usable name, a directory to lie in and an existing file before its spelling, kind or size is
// worth telling.
std::string pathStatus(const PathFacts& path, bool isCallerLog) {
  if (path.badName) return "not a usable file name (empty, or holding * or ?)";
  std::string where = "resolves to " + shownPath(path.resolved.hostPath);
  if (!path.resolved.directoryFound) {
    return where +
           (path.endsInSeparator ? " (it ends in a separator, so it names a directory)" : "") +
           "; " + noDirectoryText(path);
  }
  if (path.isDirectory) return where + ": a directory, not a file";
  if (!path.exists) return where + ": does not exist";
  where += " (" + caseMatchText(path.resolved.caseMatch) + ")";
  // Tested after existence, so the sysop can tell a file that is missing from one that is there
  // but refused.
  if (path.openError != 0) {
    return where + ": exists, but cannot be opened for reading (" +
           systemErrorText(path.openError) + ")";
  }
  // A device or a pipe has no length of its own to tell: the system gives 0.
  if (path.isDevice) return where + (path.isNullDevice ? ", the null device" : ", a device");
  if (path.isNamedPipe) return where + ", a named pipe";
  where += ", " + counted(path.size, "byte", "bytes");
  // Only the caller log is counted in records, worked out from its length; for the other files the
  // bytes are enough.
  if (isCallerLog) {
    where += ", " + counted(static_cast<std::uint64_t>(recordCountForLength(path.size)), "record",
                            "records");
  }
  return where;
}

// Tells where a drive letter leads. For letter C without a folder, drive is "C:" and its first
// character completes the variable's name, giving "drive C: has no folder set (QUORLIST_DRIVE_C):
// the letter is dropped".
std::string landingText(const DriveLanding& landing) {
  std::string drive = std::string(1, landing.letter) + ":";
  if (!landing.folder) {
    return "drive " + drive + " has no folder set (QUORLIST_DRIVE_" + drive.substr(0, 1) +
           "): the letter is dropped";
  }
  return "drive " + drive + " is the folder " + quotedBytes(landing.folder->folder) +
         (landing.folder->found ? "" : ", which does not exist") + "; the path is looked up from " +
         landing.startsFrom +
         (landing.climbsAboveRoot ? "; a \"..\" at the drive's root stays there, as on DOS" : "");
}

// The node argument as the run takes it, its spaces and quotes made visible: a quote that the
// node argument holds (Windows hands it over as written) is not one of those around it.
std::string shownNodeArgument(const std::string& nodeArgument) {
  std::string quoted = quotedBytes(nodeArgument);
  std::string shown = "\"";
  // Leaves out the first and last characters, the marks that quotedBytes puts around the text.
  // Writing i + 1 < size() instead of subtracting from the unsigned size keeps an empty text from
  // wrapping round. A quoted text of "a"b" comes out as "a<QUOTE>b".
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i)
    shown += quoted[i] == '"' ? std::string("<QUOTE>") : std::string(1, quoted[i]);
  return shown + "\"";
}

// Lines that start with two spaces belong to the setting above them, so each must be pushed right
// after it. The list may stop short of five items when reading them failed; the lines after the
// loop then say why.
void describeSettings(const NodeFacts& facts, CheckReport& report) {
  report.settings.push_back("Node " + shownNodeArgument(facts.nodeArgument) +
                            ": configuration file " + facts.configName);
  report.settings.push_back("  " + pathStatus(facts.config, false));
  if (!facts.user.name.empty()) {
    report.settings.push_back("Checked as user " + facts.user.name +
                              ": whether a run may read or write a file is judged for this user");
  }
  for (std::size_t i = 0; i < facts.items.size(); ++i) {
    int itemNumber = static_cast<int>(i) + 1;
    const ItemFacts& item = facts.items[i];
    std::string value = isPathItem(itemNumber) ? quotedBytes(item.value) : numberText(item.number);
    // A limit of n lists n + 1 calls of a log of two records a call, n of one of three: the
    // count says which this log is.
    if (itemNumber == MAX_ENTRIES_ITEM && !facts.ending.error && facts.unforeseeable.empty()) {
      // Quoted only under the conditions that let describeEnding promise a finished list: no error
      // and no device in the way.
      value += " (this log gives " +
               counted(static_cast<std::uint64_t>(facts.ending.listedCalls), "call", "calls") + ")";
    }
    std::string label = "Item " + std::to_string(itemNumber) + ", " + itemSetting(itemNumber);
    report.settings.push_back(label + ": " + value);
    // The line is worked out from the item's byte offset, and the raw bytes stand beside the
    // value, so the sysop can compare what was typed with what was understood.
    report.settings.push_back("  read from line " +
                              std::to_string(lineOf(facts.configBytes, item.start)) + ": " +
                              quotedBytes(spanOf(facts.configBytes, item)));
    if (isPathItem(itemNumber)) {
      // Dereferenced without a test: the facts must hold a PathFacts for each path item that was
      // read.
      const PathFacts& path = *facts.pathOf(itemNumber);
      if (!path.badName) report.settings.push_back("  prepared as " + quotedBytes(path.prepared));
      if (path.landing) report.settings.push_back("  " + landingText(*path.landing));
      report.settings.push_back("  " + pathStatus(path, itemNumber == CALLER_LOG_PATH_ITEM));
    }
  }
  if (facts.itemError &&
      facts.itemError->positionNumber == static_cast<int>(Position::OPEN_CONFIGURATION)) {
    // Here no item was reached at all, so the file is named instead of an item number.
    report.settings.push_back(facts.configName +
                              " cannot be opened: " + errorReportText(*facts.itemError));
  } else if (facts.itemError && facts.unforeseeable.empty()) {
    // The items read so far number the one that failed: after 4 good items, the message names item
    // 5.
    report.settings.push_back("Item " + std::to_string(facts.items.size() + 1) +
                              " cannot be read: " + errorReportText(*facts.itemError));
  }
  if (facts.headerFile && facts.headerFile->exists && !facts.headerError &&
      facts.unforeseeable.empty()) {
    report.settings.push_back("The header file gives " +
                              counted(facts.headerItems.size(), "line", "lines") +
                              " of the bulletin's head");
  }
}

// As the run counted what the bulletin took.
std::string bulletinSize(const NodeFacts& facts) {
  // Serves a finished bulletin and one cut short by an error alike, since the tally holds whatever
  // was written up to the end.
  const WrittenTally& written = facts.ending.bulletinWritten;
  return bulletinSizeText(written.lineEnds, written.bytes);
}

// The run waits for another holder's lock before it stops; the check cannot know whether it
// is let go in time.
std::string lockWaitText(const PathFacts& bulletin, const RunError& error) {
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(LINE_OUTPUT_LOCK_PATIENCE);
  // An empty lockHolder means that the holder's process is not known.
  std::string holder =
      bulletin.lockHolder.empty() ? "another program" : "process " + bulletin.lockHolder;
  return "A run would wait up to " + std::to_string(seconds.count()) + " seconds for the lock on " +
         shownPath(bulletin.resolved.hostPath) + ", held by " + holder + " now, then stop with \"" +
         errorReportText(error) + "\" unless it is released.";
}

// Exactly one of three endings is told, tried in this order: unknown because of a device, normal,
// stopped by an error. The device comes first, since whatever facts.ending holds proves nothing
// once unread bytes decide the outcome.
void describeEnding(const NodeFacts& facts, CheckReport& report) {
  if (!facts.unforeseeable.empty()) {
    report.endingUnknown = true;
    if (facts.unforeseeableWritten) {
      report.ending.push_back("How a run would end cannot be known beforehand: it writes " +
                              shownPath(facts.unforeseeable) +
                              ", a device, which the check does not write to.");
      report.ending.push_back(
          "A device may take the bulletin's bytes or refuse them: a full one stops the run with "
          "error 61.");
      return;
    }
    report.ending.push_back("How a run would end cannot be known beforehand: it reads " +
                            shownPath(facts.unforeseeable) +
                            ", a device, which the check does not read.");
    report.ending.push_back(
        "A run takes whatever the device gives as the file's bytes, and may "
        "stop on them with an error or write a bulletin of them.");
    return;
  }
  if (!facts.ending.error) {
    report.ending.push_back(
        "A run would list " +
        counted(static_cast<std::uint64_t>(facts.ending.listedCalls), "call", "calls") +
        " and write " + bulletinSize(facts) + " to " + shownPath(facts.bulletinPath) +
        (facts.bulletinCreated ? ", creating it." : "."));
    return;
  }
  const RunError& error = *facts.ending.error;
  report.endsWithError = true;
  // The waiting text fits only a sharing violation met while opening the bulletin and a lock seen
  // on that file. The same error at another step gets the plain wording.
  if (const PathFacts* bulletin = facts.pathOf(BULLETIN_PATH_ITEM);
      bulletin != nullptr && bulletin->writeLockHeld &&
      error.positionNumber == static_cast<int>(Position::OPEN_BULLETIN) &&
      error.errorNumber == SHARING_VIOLATION) {
    report.ending.push_back(lockWaitText(*bulletin, error));
  } else {
    report.ending.push_back("A run would stop with \"" + errorReportText(error) + "\".");
  }
  report.ending.push_back(
      "It would stop while " + std::string(positionMeaning(error.positionNumber)) + "; error " +
      std::to_string(error.errorNumber) + " means " + std::string(errorMeaning(error.errorNumber)));
  // Without advice no "Here:" line is added.
  if (std::string fix = adviceGiven(facts, report); !fix.empty()) {
    report.ending.push_back("Here: " + fix);
  }
  report.ending.push_back(facts.bulletinWritten ? "The bulletin " + shownPath(facts.bulletinPath) +
                                                      " would then hold " + bulletinSize(facts) +
                                                      ", what was written before the stop."
                                                : "The bulletin would be left as it is.");
}

}  // namespace

int CheckReport::exitStatus() const {
  // Any of these outranks the warnings: a report with both an error and warnings still gives
  // CHECK_FAILS.
  if (endsWithError || destroysFile || endingUnknown) return CHECK_FAILS;
  return warnings.empty() ? CHECK_CLEAN : CHECK_WARNINGS;
}

// The trial is only passed on to the warnings step; callers that leave it out pass null.
CheckReport reportOn(const NodeFacts& facts, FixTrial* trial) {
  CheckReport report;
  describeSettings(facts, report);
  gatherWarnings(facts, report, trial);
  describeEnding(facts, report);
  return report;
}

}  // namespace quorlist
