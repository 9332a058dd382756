/*
 * Turns the error that ends a run into a sentence on its cause in this node and the change that
 * cures it. The adviceOn forms gather the node's warnings and pass them to adviceGiven, where a
 * cause found by a warning replaces the words fixFor draws from the error. fixFor goes by the
 * position where the run stopped: reading the configuration leads to configurationFix, opening a
 * file that an item names leads to openFix, and some header and bulletin cases are worded in
 * place. adviceOnEnding answers only when the check arrives at the error the run stopped with.
 */
#include "diagnosis/ending_advice.h"

#include <chrono>

#include "core/error_guide.h"
#include "diagnosis/fix_trial.h"
#include "diagnosis/host_view.h"
#include "diagnosis/report_words.h"
#include "files/file_access.h"
#include "files/system_errors.h"
#include "run/configuration.h"
#include "text/text.h"

namespace quorlist {

namespace {

// The limits as the sentences give them: "five" items, "32,750 bytes".
std::string itemCount() {
  return countWord(CONFIGURATION_ITEMS);
}

std::string longestText() {
  return counted(MAX_TEXT_LENGTH, "byte", "bytes");
}

// True when the item read from `start` of `bytes` opens with a double quote (after the spaces
// that the reader skips): an item that grew too long then ran on past a quote never closed.
bool opensAQuote(const std::string& bytes, std::uint64_t start) {
  // A start at the end of the bytes, or nothing but spaces after it, gives npos and so false.
  std::size_t first = bytes.find_first_not_of(' ', std::min<std::size_t>(start, bytes.size()));
  return first != std::string::npos && bytes[first] == '"';
}

// Where the item that failed to read began: after the last item read whole.
std::uint64_t failedItemStart(const std::vector<ItemFacts>& items) {
  // This is a byte offset, which lineOf turns into the line number shown to the user; with no item
  // read whole, the failure lies at offset 0.
  return items.empty() ? 0 : items.back().end;
}

// Words a failure to read item `itemNumber` of the configuration; an error number without a case
// here gives an empty string.
std::string configurationFix(const NodeFacts& facts, const NodeWarnings& warnings, int errorNumber,
                             int itemNumber) {
  std::string item = "item " + std::to_string(itemNumber);
  const std::uint64_t start = failedItemStart(facts.items);
  switch (errorNumber) {
    case READ_PAST_END:
      // Asked before the items are counted, because a file with such line ends can hold a line for
      // each item, and advice to add the rest would mislead.
      if (bareLineFeeds(facts.configBytes) > 0) {
        return configShown(facts) + " reads as fewer than " + itemCount() +
               " items because its lines end in a line feed alone." +
               (warnings.lineEndFix.empty() ? "" : " Fix: " + warnings.lineEndFix);
      }
      // The item that ran past the end is the first one lacking: a stop at item 4 is told as only
      // 3 held.
      return configShown(facts) + " holds only " + std::to_string(itemNumber - 1) + " of the " +
             itemCount() + " items. Fix: give it all " + itemCount() + ", one per line.";
    case TEXT_TOO_LONG:
      // An unclosed quote takes in the lines after it, so the cure is to close it, not to shorten
      // the text.
      if (opensAQuote(facts.configBytes, start)) {
        return item + " (from line " + std::to_string(lineOf(facts.configBytes, start)) +
               ") is longer than " + longestText() +
               ": it opens with a double quote that is never closed. Fix: close the quote in " +
               configShown(facts) + ".";
      }
      return item + " (from line " + std::to_string(lineOf(facts.configBytes, start)) +
             ") is longer than " + longestText() + ". Fix: shorten it in " + configShown(facts) +
             ".";
    case NUMBER_OUT_OF_RANGE:
      return item + " is a number too large for the program. Fix: write a smaller one in " +
             configShown(facts) + ".";
  }
  return "";
}

std::string linkText(const PathFacts& path) {
  return shownPath(path.resolved.hostPath) + " is a symbolic link to " + shownPath(path.linkTarget);
}

// Either slash counts, whatever the system. The test for an empty path comes first because back()
// must not be called on an empty string, and linkTarget is empty where there is no link.
bool endsInSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

std::string separatorFix(const NodeFacts& facts, int itemNumber) {
  return itemLabel(itemNumber) +
         " ends in a separator, so the run opens it as a directory. Fix: remove the separator at "
         "the end of item " +
         std::to_string(itemNumber) + " in " + configShown(facts) + ".";
}

// `warned`: the warnings are shown before these words, so that they may point to them.
std::string openFix(const NodeFacts& facts, int errorNumber, int itemNumber, bool warned) {
  // Without path facts for the item there is nothing to word, so the answer is empty, as it is for
  // an error number without a case below.
  const PathFacts* path = facts.pathOf(itemNumber);
  if (path == nullptr) return "";
  std::string item = itemLabel(itemNumber);
  // Built by appends: a literal joined to a temporary string trips GCC 12's -Wrestrict.
  std::string correct = "correct item ";
  correct.append(std::to_string(itemNumber)).append(" in ").append(configShown(facts));
  switch (errorNumber) {
    case BAD_FILE_NAME:
      return item + " is empty or holds * or ?. Fix: " + correct + ".";
    case PATH_NOT_FOUND:
      // Asked first: the separator makes the run take the item for a directory, and advice to
      // create that directory would send the user the wrong way.
      if (path->endsInSeparator) return separatorFix(facts, itemNumber);
      // The item may look right when it is the link that leads into a missing directory, so the
      // link is named as well.
      if (!path->linkTarget.empty() && !path->missingDirectory.empty()) {
        return linkText(*path) + ", and " + noDirectoryText(*path) +
               ". Fix: correct the link, or " + correct + ".";
      }
      // With a file standing where the path needs a directory, the directory can't simply be
      // created, so that half of the advice is left out.
      if (path->fileOnTheWay) return noDirectoryText(*path) + ". Fix: " + correct + ".";
      return noDirectoryText(*path) + ". Fix: create it, or " + correct + ".";
    case FILE_NOT_FOUND:
      return shownPath(path->resolved.hostPath) + " does not exist." + nearNamesSentence(*path) +
             " Fix: create it, or " + correct + ".";
    case ACCESS_REFUSED:
      // The first cause that fits is told, so the order matters: particular causes come first, and
      // the plain refusal to this user is last, for when none of them explains the error. A real
      // directory written with a separator at its end passes on to the directory case below, since
      // removing the separator would not make it a file.
      if (path->endsInSeparator && !path->isDirectory) return separatorFix(facts, itemNumber);
      // The words say "item 2" outright, so they hold only while BULLETIN_PATH_ITEM is 2.
      if (itemNumber == BULLETIN_PATH_ITEM && bulletinNamesAnInput(facts)) {
        return std::string("item 2 names a file the run reads") +
               (warned ? " (see the warning above)" : "") + ". Fix: " + correct + ".";
      }
      // Here the separator is in the link's target and not in the item, so separatorFix would
      // point to the wrong place.
      if (endsInSeparator(path->linkTarget)) {
        return linkText(*path) +
               ", a name that ends in a separator, which the run opens as a directory. Fix: "
               "correct the link, or " +
               correct + ".";
      }
      if (path->isDirectory) {
        return shownPath(path->resolved.hostPath) + " is a directory, not a file. Fix: " + correct +
               ".";
      }
      // The name may have been refused on opening or on writing, so both errors are asked.
      if (isNameRefusal(path->openError) || isNameRefusal(path->writeRefusal)) {
        return shownPath(path->resolved.hostPath) + " holds " + refusedNameWords() +
               ". Fix: " + correct + ".";
      }
      // The bulletin is left out because these words are about a file to be read, and the bulletin
      // is written.
      if (path->isDevice && itemNumber != BULLETIN_PATH_ITEM) {
        return shownPath(path->resolved.hostPath) +
               " is a device, which a run does not read as a file. Fix: " + correct + ".";
      }
      return shownPath(path->resolved.hostPath) + " is refused to this user" +
             (warned ? " (see the warnings above)" : "") + ". Fix: " + correct +
             ", or the permissions.";
    case DEVICE_UNAVAILABLE: {
      // The check never opens a pipe, so no system message came back: it takes that no program
      // reads it.
      if (path->isNamedPipe) {
        return shownPath(path->resolved.hostPath) +
               " is a named pipe that no program reads now, as far as the check can tell without "
               "opening it, and a run cannot write into a pipe that nobody reads. Fix: start the "
               "program that reads it before the run, or " +
               correct + ".";
      }
      // A refusal to write is told in preference to an error on opening; when both are 0 there are
      // no system words, and the brackets are left out too.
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
std::string fixFor(const NodeFacts& facts, const NodeWarnings& warnings, const RunError& error) {
  // The warnings are shown before these words, so that they may point to them.
  const bool warned = !warnings.warnings.empty();
  // The position is looked at before the error number, because one number can mean different
  // things: FILE_NOT_FOUND points to the wrong directory or node number when the configuration is
  // opened, but in openFix to a missing file that an item names.
  int position = error.positionNumber;
  int errorNumber = error.errorNumber;
  if (position == static_cast<int>(Position::OPEN_CONFIGURATION)) {
    if (errorNumber == FILE_NOT_FOUND) {
      return "there is no " + configShown(facts) + " in this directory." +
             nearNamesSentence(facts.config) +
             " Fix: run in the node's directory, where the board starts quorlist, or check the "
             "node number.";
    }
    if (errorNumber == BAD_FILE_NAME) {
      return "the node argument makes a file name holding * or ?. Fix: give the node number.";
    }
    if (errorNumber == ACCESS_REFUSED && facts.config.isDirectory) {
      return configShown(facts) +
             " is a directory, not a file. Fix: remove or rename it, and "
             "put the node's configuration file there.";
    }
    // Returns here so that other errors on opening the configuration don't reach the cases below,
    // which are worded for the header, the bulletin and the items' files.
    return "";
  }
  // Only the position at which the item is read belongs to configurationFix; a row found by
  // another position goes on to the later cases.
  if (const ConfigurationItemRow* item = itemAtPosition(position);
      item != nullptr && static_cast<int>(item->read) == position) {
    return configurationFix(facts, warnings, errorNumber, item->number);
  }
  // An error at this position that is neither of the two below falls through to the later cases.
  if (position == static_cast<int>(Position::READ_HEADER)) {
    if (errorNumber == READ_PAST_END) {
      return "the header file ends in spaces after its last line end or comma. Fix: end its "
             "last line with CR LF and nothing after it.";
    }
    if (errorNumber == TEXT_TOO_LONG) {
      const std::uint64_t start = failedItemStart(facts.headerItems);
      const std::string line = std::to_string(lineOf(facts.headerBytes, start));
      if (opensAQuote(facts.headerBytes, start)) {
        return "the item of the header file from line " + line + " is longer than " +
               longestText() +
               ": it opens with a double quote that is never closed. Fix: close "
               "the quote.";
      }
      return "line " + line + " of the header file is longer than " + longestText() +
             ". Fix: split it into shorter lines.";
    }
  }
  const PathFacts* bulletin = facts.pathOf(BULLETIN_PATH_ITEM);
  // Must stay ahead of the next test, which accepts the same error and position: a write refusal
  // recorded from the system means the file can't be opened for writing, and without one the cause
  // is taken to be a held lock.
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
  // Told at whatever later position it arises, since openFix has no case for it.
  if (errorNumber == DISK_FULL) return "the disk took only part of the bulletin. Fix: free space.";
  return openFix(facts, errorNumber, itemOfPosition(position), warned);
}

}  // namespace

std::string adviceGiven(const NodeFacts& facts, const NodeWarnings& report) {
  // The error is read without a test, so a caller must make sure that the ending has one; adviceOn
  // returns early where it has none.
  const RunError& error = *facts.ending.error;
  std::string fix = fixFor(facts, report, error);
  // The later assignment wins: anyCause over the cause for this item, and that over the words from
  // fixFor.
  auto itemCause = report.itemCauses.find(itemOfPosition(error.positionNumber));
  if (itemCause != report.itemCauses.end()) fix = itemCause->second;
  if (!report.anyCause.empty()) fix = report.anyCause;
  return fix;
}

std::string bulletinSizeText(std::uint64_t lines, std::uint64_t bytes) {
  return counted(lines, "line", "lines") + " (" + counted(bytes, "byte", "bytes") + ")";
}

std::string adviceOn(const NodeFacts& facts, FixTrial* trial) {
  if (!facts.ending.error) return "";
  NodeWarnings warnings;
  // Gathered before the advice is worded, because the causes, the line-end fix and the pointer to
  // warnings "above" all come from here.
  gatherWarnings(facts, warnings, trial);
  return adviceGiven(facts, warnings);
}

std::string adviceOn(const NodeFacts& facts, const ServiceUnit& unit, FixTrial* trial) {
  const PathFacts* bulletin = facts.pathOf(BULLETIN_PATH_ITEM);
  // The order of the tests guards the reads: the error is looked into only where there is one, and
  // the bulletin's facts only where the pointer is set.
  const bool readOnlyFolder =
      facts.ending.error && facts.ending.error->errorNumber == SHARING_VIOLATION &&
      facts.ending.error->positionNumber == static_cast<int>(Position::OPEN_BULLETIN) &&
      bulletin != nullptr && isReadOnlyFileSystem(bulletin->writeRefusal);
  // The read-only answer below gathers no warnings, so `trial` goes unused there and no cause from
  // a warning can replace it.
  if (!readOnlyFolder) return adviceOn(facts, trial);
  return readOnlyFolderText(unit, "the bulletin's",
                            folderForUnit(unit, bulletin->resolved.hostPath),
                            bulletin->writeRefusal);
}

std::string adviceOnRunEnding(const std::vector<std::string>& arguments, const RunError& error,
                              const std::optional<ServiceUnit>& unit) {
  return adviceOnEnding(checkNode(arguments, hostFileSystemKeepingTimes(), hostWriteProbe()),
                        arguments, error, unit);
}

std::string adviceOnEnding(const NodeFacts& facts, const std::vector<std::string>& arguments,
                           const RunError& error, const std::optional<ServiceUnit>& unit) {
  // The node's files may have changed since the run stopped, so the check can end in another way,
  // and its advice would then explain a different error. Number and position must both agree, as
  // the same number at another position has another cause.
  const bool same = facts.ending.error && facts.ending.error->errorNumber == error.errorNumber &&
                    facts.ending.error->positionNumber == error.positionNumber;
  if (!same) return "";
  // The trial lives until this function returns and adviceOn gets a plain pointer to it, so
  // nothing that outlasts the call may keep that pointer.
  OverlayFixTrial trial(facts, arguments, hostFileSystemKeepingTimes(), hostWriteProbe());
  return unit ? adviceOn(facts, *unit, &trial) : adviceOn(facts, &trial);
}

}  // namespace quorlist
