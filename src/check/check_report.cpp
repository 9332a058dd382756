/*
 * Turns the facts gathered about one node into the report a sysop reads: the settings as a run
 * would take them, the warnings, and how the run would end. reportOn fills one CheckReport in that
 * order; the ending draws on causes that the warnings step leaves in the report. For an error,
 * fixFor picks advice by the position and number of the error, and adviceGiven lets a cause found
 * by a warning replace it. Nothing here touches the disk: the functions work on the NodeFacts
 * alone.
 */
#include "check/check_report.h"

#include <chrono>

#include "check/check_warnings.h"
#include "check/report_words.h"
#include "core/error_guide.h"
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
  return "";
}

// Each test relies on those before it: a bad name has no resolved path worth showing, and without
// its directory nothing can be said of the file. The size is told only for a file that exists and
// could be opened.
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
  if (path.openError != 0) {
    return where + ": exists, but cannot be opened for reading (" +
           systemErrorText(path.openError) + ")";
  }
  where += ", " + counted(path.size, "byte", "bytes");
  // Only the caller log is described in records; the other files get their size in bytes alone.
  if (isCallerLog) {
    where += ", " + counted(static_cast<std::uint64_t>(recordCountForLength(path.size)), "record",
                            "records");
  }
  return where;
}

// The folder is read only after the test that one is set. For letter C without a folder the text
// names the variable QUORLIST_DRIVE_C.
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

// Adds to report.settings only. facts.items holds the items read before any failure, so a
// configuration that breaks off early still has its first items described.
void describeSettings(const NodeFacts& facts, CheckReport& report) {
  report.settings.push_back("Node " + quotedBytes(facts.nodeArgument) + ": configuration file " +
                            facts.configName);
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
    if (itemNumber == MAX_ENTRIES_ITEM && !facts.ending.error) {
      value += " (this log gives " +
               counted(static_cast<std::uint64_t>(facts.ending.listedCalls), "call", "calls") + ")";
    }
    std::string label = "Item " + std::to_string(itemNumber) + ", " + itemSetting(itemNumber);
    report.settings.push_back(label + ": " + value);
    // The line number is worked out from the item's offset in the file's bytes, and the raw span
    // is quoted beside it, so the sysop can compare what was written with the value taken from it.
    report.settings.push_back("  read from line " +
                              std::to_string(lineOf(facts.configBytes, item.start)) + ": " +
                              quotedBytes(spanOf(facts.configBytes, item)));
    if (isPathItem(itemNumber)) {
      // Used without a null test: each path item that was read must have its PathFacts by now.
      const PathFacts& path = *facts.pathOf(itemNumber);
      if (!path.badName) report.settings.push_back("  prepared as " + quotedBytes(path.prepared));
      if (path.landing) report.settings.push_back("  " + landingText(*path.landing));
      report.settings.push_back("  " + pathStatus(path, itemNumber == CALLER_LOG_PATH_ITEM));
    }
  }
  // A configuration that could not be opened has no item to blame, so it gets its own sentence.
  // Otherwise the item that failed is the one after those read: with two items in the list, "Item
  // 3 cannot be read".
  if (facts.itemError &&
      facts.itemError->positionNumber == static_cast<int>(Position::OPEN_CONFIGURATION)) {
    report.settings.push_back(facts.configName +
                              " cannot be opened: " + errorReportText(*facts.itemError));
  } else if (facts.itemError) {
    report.settings.push_back("Item " + std::to_string(facts.items.size() + 1) +
                              " cannot be read: " + errorReportText(*facts.itemError));
  }
  // Said only when the header file exists and was read without an error; otherwise the count could
  // stand for a part of the head.
  if (facts.headerFile && facts.headerFile->exists && !facts.headerError) {
    report.settings.push_back("The header file gives " +
                              counted(facts.headerItems.size(), "line", "lines") +
                              " of the bulletin's head");
  }
}

// Counts CR LF pairs. A lone CR or LF does not count, nor does a last line without an end:
// "a\r\nb" gives 1.
std::size_t lineEnds(const std::string& bytes) {
  std::size_t count = 0;
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos;
       at = bytes.find("\r\n", at + 2))
    ++count;
  return count;
}

std::string bulletinSize(const NodeFacts& facts) {
  return bulletinSizeText(lineEnds(facts.bulletin), facts.bulletin.size());
}

// itemNumber is the item whose reading failed, not the last good one. An empty result means there
// is no advice for this error number.
std::string configurationFix(const NodeFacts& facts, int errorNumber, int itemNumber) {
  std::string item = "item " + std::to_string(itemNumber);
  switch (errorNumber) {
    case READ_PAST_END:
      // Tested first because the count of items would mislead here: all five may be in the file,
      // but not with the line ends that a run needs.
      if (bareLineFeeds(facts.configBytes) > 0) {
        return facts.configName +
               " reads as fewer than five items because its lines end in "
               "a line feed alone. Fix: save it with CR LF line ends.";
      }
      // A read past the end at item 4 means that three items were read, hence the subtraction.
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

std::string separatorFix(const NodeFacts& facts, int itemNumber) {
  return itemLabel(itemNumber) +
         " ends in a separator, so the run opens it as a directory. Fix: remove the separator at "
         "the end of item " +
         std::to_string(itemNumber) + " in " + facts.configName + ".";
}

// Advice for a file that could not be opened, empty when the item has no PathFacts or the error
// number is not among the cases. Within a case the tests go from the particular cause to the
// general one, so their order decides which text is given.
std::string openFix(const NodeFacts& facts, int errorNumber, int itemNumber) {
  const PathFacts* path = facts.pathOf(itemNumber);
  if (path == nullptr) return "";
  std::string item = itemLabel(itemNumber);
  // Built by appends: a literal joined to a temporary string trips GCC 12's -Wrestrict.
  std::string correct = "correct item ";
  correct.append(std::to_string(itemNumber)).append(" in ").append(facts.configName);
  switch (errorNumber) {
    case BAD_FILE_NAME:
      return item + " is empty or holds * or ?. Fix: " + correct + ".";
    case PATH_NOT_FOUND:
      // A trailing separator is looked at first, since the item's own spelling is then the cause.
      // Where a file stands in the place of a directory, the advice leaves out "create it",
      // because the directory cannot be made while that file is there.
      if (path->endsInSeparator) return separatorFix(facts, itemNumber);
      if (path->fileOnTheWay) return noDirectoryText(*path) + ". Fix: " + correct + ".";
      return noDirectoryText(*path) + ". Fix: create it, or " + correct + ".";
    case FILE_NOT_FOUND:
      return shownPath(path->resolved.hostPath) + " does not exist." + nearNamesSentence(*path) +
             " Fix: create it, or " + correct + ".";
    case ACCESS_REFUSED:
      // A path that ends in a separator and does name a directory is left to the next test, which
      // says so.
      if (path->endsInSeparator && !path->isDirectory) return separatorFix(facts, itemNumber);
      if (path->isDirectory) {
        return shownPath(path->resolved.hostPath) + " is a directory, not a file. Fix: " + correct +
               ".";
      }
      // Either attempt can show that the system rejects the name itself, the one to read or the
      // one to write, so both error codes are looked at.
      if (isNameRefusal(path->openError) || isNameRefusal(path->writeRefusal)) {
        return shownPath(path->resolved.hostPath) + " holds " + refusedNameWords() +
               ". Fix: " + correct + ".";
      }
      // The bulletin is left out because a run writes it, and this sentence is about files that a
      // run reads.
      if (path->isDevice && itemNumber != BULLETIN_PATH_ITEM) {
        return shownPath(path->resolved.hostPath) +
               " is a device, which a run does not read as a file. Fix: " + correct + ".";
      }
      if (itemNumber == BULLETIN_PATH_ITEM && bulletinNamesAnInput(facts)) {
        return "item 2 names a file the run reads (see the warning above). Fix: " + correct + ".";
      }
      // Reached when no narrower cause fits, so permissions are what remains. This text and the
      // one before it point to warnings "above", which holds while the warnings are printed before
      // the ending.
      return shownPath(path->resolved.hostPath) +
             " is refused to this user (see the warnings above). " + "Fix: " + correct +
             ", or the permissions.";
    case DEVICE_UNAVAILABLE: {
      // The write refusal goes before the read error when both are set. With neither, the sentence
      // carries no system words.
      int cause = path->writeRefusal != 0 ? path->writeRefusal : path->openError;
      std::string words = cause != 0 ? " (" + systemErrorText(cause) + ")" : "";
      return shownPath(path->resolved.hostPath) +
             " is on a drive or share, or is a device or named pipe, that is not there or not "
             "read" +
             words + ". Fix: " + correct + ".";
    }
  }
  return "";
}

// What the report means for this node, and what to change; empty where nothing more is known.
std::string fixFor(const NodeFacts& facts, const RunError& error) {
  int position = error.positionNumber;
  int errorNumber = error.errorNumber;
  // The configuration file has no item number, so its errors are dealt with here in full and the
  // branch returns even without advice; falling through would look for an item that does not
  // exist.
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
    if (errorNumber == ACCESS_REFUSED && facts.config.isDirectory) {
      return facts.configName +
             " is a directory, not a file. Fix: remove or rename it, and "
             "put the node's configuration file there.";
    }
    return "";
  }
  // The comparison takes every position between these two as the reading of a configuration item.
  // A Position added inside that range would be treated as one as well.
  if (position >= static_cast<int>(Position::READ_CALLER_LOG_PATH) &&
      position <= static_cast<int>(Position::READ_TRAILING_BLANK_LINES)) {
    return configurationFix(facts, errorNumber, itemOfPosition(position));
  }
  // Other errors while reading the header fall through to the general cases below.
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
  const PathFacts* bulletin = facts.pathOf(BULLETIN_PATH_ITEM);
  // Must come before the next test, which has the same error number and position but not the
  // system's refusal. With a refusal recorded, the system itself keeps the file from being opened;
  // without one, the violation is put down to another run's lock.
  if (errorNumber == SHARING_VIOLATION && position == static_cast<int>(Position::OPEN_BULLETIN) &&
      bulletin != nullptr && bulletin->writeRefusal != 0) {
    return "the system keeps the bulletin from being opened for writing now (" +
           systemErrorText(bulletin->writeRefusal) +
           "): another program holds it open without sharing it, or the medium is write-"
           "protected; a run waits up to " +
           std::to_string(
               std::chrono::duration_cast<std::chrono::seconds>(LINE_OUTPUT_LOCK_PATIENCE)
                   .count()) +
           " seconds for a program to let go. Fix: close the program that holds " +
           shownPath(bulletin->resolved.hostPath) + ", or make the medium writable.";
  }
  if (errorNumber == SHARING_VIOLATION && position == static_cast<int>(Position::OPEN_BULLETIN)) {
    return "another program holds the bulletin's lock, as a rule the run of another node that "
           "shares this bulletin. Fix: if no other run is busy, end the program that holds it.";
  }
  if (errorNumber == DISK_FULL) return "the disk took only part of the bulletin. Fix: free space.";
  return openFix(facts, errorNumber, itemOfPosition(position));
}

// The run waits for another holder's lock before it stops; the check cannot know whether it
// is let go in time.
std::string lockWaitText(const PathFacts& bulletin, const RunError& error) {
  // Takes the same constant as the text in fixFor, cut to whole seconds, so both messages name the
  // same wait.
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(LINE_OUTPUT_LOCK_PATIENCE);
  std::string holder =
      bulletin.lockHolder.empty() ? "another program" : "process " + bulletin.lockHolder;
  return "A run would wait up to " + std::to_string(seconds.count()) + " seconds for the lock on " +
         shownPath(bulletin.resolved.hostPath) + ", held by " + holder + " now, then stop with \"" +
         errorReportText(error) + "\" unless it is released.";
}

// The "Here:" sentence for the error the run would stop with: the cause a warning found where it
// found one, else what the error itself means for this node.
std::string adviceGiven(const NodeFacts& facts, const CheckReport& report) {
  // facts.ending.error must be set; both callers return early when it is not. gatherWarnings must
  // have run on this report, or the causes looked up below are still missing.
  const RunError& error = *facts.ending.error;
  std::string fix = fixFor(facts, error);
  // The assignments go from weakest to strongest: the general advice, then a cause tied to the
  // item at fault, then anyCause, which replaces both when it is not empty.
  auto itemCause = report.itemCauses.find(itemOfPosition(error.positionNumber));
  if (itemCause != report.itemCauses.end()) fix = itemCause->second;
  if (!report.anyCause.empty()) fix = report.anyCause;
  return fix;
}

// Needs the causes that gatherWarnings leaves in the report. The first line pushed must state the
// outcome by itself, since the report on all nodes quotes only report.ending.front().
void describeEnding(const NodeFacts& facts, CheckReport& report) {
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
  // A lock held at the time of the check makes the outcome conditional, so the sentence says
  // "would wait". The report still counts as ending with an error, and so its exit status is
  // CHECK_FAILS.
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
  // Without advice the line is left out, so "Here:" never stands alone.
  if (std::string fix = adviceGiven(facts, report); !fix.empty()) {
    report.ending.push_back("Here: " + fix);
  }
  // An error after the bulletin was opened can leave part of it written, so the sysop is told what
  // the file would hold and not only that the run stops.
  report.ending.push_back(facts.bulletinWritten ? "The bulletin " + shownPath(facts.bulletinPath) +
                                                      " would then hold " + bulletinSize(facts) +
                                                      ", what was written before the stop."
                                                : "The bulletin would be left as it is.");
}

}  // namespace

// Gives the form "3 lines (80 bytes)", with the singular words for a count of one.
std::string bulletinSizeText(std::uint64_t lines, std::uint64_t bytes) {
  return counted(lines, "line", "lines") + " (" + counted(bytes, "byte", "bytes") + ")";
}

// The report is a local one, filled only because adviceGiven looks up the causes in it, and is
// dropped afterwards. The result is empty when the run would end normally or nothing is known to
// advise.
std::string adviceOn(const NodeFacts& facts) {
  if (!facts.ending.error) return "";
  CheckReport report;
  gatherWarnings(facts, report);
  return adviceGiven(facts, report);
}

// A run that destroys a file fails the check even if it would end normally, so this is tested
// before the warnings are. Warnings alone give the middle status.
int CheckReport::exitStatus() const {
  if (endsWithError || destroysFile) return CHECK_FAILS;
  return warnings.empty() ? CHECK_CLEAN : CHECK_WARNINGS;
}

// gatherWarnings must stay ahead of describeEnding: in the other order the "Here:" line would lose
// the causes that the warnings found and fall back on the general advice.
CheckReport reportOn(const NodeFacts& facts) {
  CheckReport report;
  describeSettings(facts, report);
  gatherWarnings(facts, report);
  describeEnding(facts, report);
  return report;
}

}  // namespace quorlist
