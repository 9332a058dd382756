#include "diagnosis/ending_advice.h"

#include <chrono>

#include "core/error_guide.h"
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

std::string configurationFix(const NodeFacts& facts, int errorNumber, int itemNumber) {
  std::string item = "item " + std::to_string(itemNumber);
  switch (errorNumber) {
    case READ_PAST_END:
      if (bareLineFeeds(facts.configBytes) > 0) {
        return facts.configName + " reads as fewer than " + itemCount() +
               " items because its lines end in a line feed alone. Fix: save it with CR LF line "
               "ends.";
      }
      return facts.configName + " holds only " + std::to_string(itemNumber - 1) + " of the " +
             itemCount() + " items. Fix: give it all " + itemCount() + ", one per line.";
    case TEXT_TOO_LONG:
      return item + " is longer than " + longestText() +
             ", as after a double quote that is never closed. Fix: close the quote in " +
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

// `warned`: the warnings are shown before these words, so that they may point to them.
std::string openFix(const NodeFacts& facts, int errorNumber, int itemNumber, bool warned) {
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
      if (path->endsInSeparator) return separatorFix(facts, itemNumber);
      if (path->fileOnTheWay) return noDirectoryText(*path) + ". Fix: " + correct + ".";
      return noDirectoryText(*path) + ". Fix: create it, or " + correct + ".";
    case FILE_NOT_FOUND:
      return shownPath(path->resolved.hostPath) + " does not exist." + nearNamesSentence(*path) +
             " Fix: create it, or " + correct + ".";
    case ACCESS_REFUSED:
      if (path->endsInSeparator && !path->isDirectory) return separatorFix(facts, itemNumber);
      if (path->isDirectory) {
        return shownPath(path->resolved.hostPath) + " is a directory, not a file. Fix: " + correct +
               ".";
      }
      if (isNameRefusal(path->openError) || isNameRefusal(path->writeRefusal)) {
        return shownPath(path->resolved.hostPath) + " holds " + refusedNameWords() +
               ". Fix: " + correct + ".";
      }
      if (path->isDevice && itemNumber != BULLETIN_PATH_ITEM) {
        return shownPath(path->resolved.hostPath) +
               " is a device, which a run does not read as a file. Fix: " + correct + ".";
      }
      if (itemNumber == BULLETIN_PATH_ITEM && bulletinNamesAnInput(facts)) {
        return std::string("item 2 names a file the run reads") +
               (warned ? " (see the warning above)" : "") + ". Fix: " + correct + ".";
      }
      return shownPath(path->resolved.hostPath) + " is refused to this user" +
             (warned ? " (see the warnings above)" : "") + ". Fix: " + correct +
             ", or the permissions.";
    case DEVICE_UNAVAILABLE: {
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
std::string fixFor(const NodeFacts& facts, const RunError& error, bool warned) {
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
    if (errorNumber == ACCESS_REFUSED && facts.config.isDirectory) {
      return facts.configName +
             " is a directory, not a file. Fix: remove or rename it, and "
             "put the node's configuration file there.";
    }
    return "";
  }
  if (const ConfigurationItemRow* item = itemAtPosition(position);
      item != nullptr && static_cast<int>(item->read) == position) {
    return configurationFix(facts, errorNumber, item->number);
  }
  if (position == static_cast<int>(Position::READ_HEADER)) {
    if (errorNumber == READ_PAST_END) {
      return "the header file ends in spaces after its last line end or comma. Fix: end its "
             "last line with CR LF and nothing after it.";
    }
    if (errorNumber == TEXT_TOO_LONG) {
      return "an item of the header file is longer than " + longestText() +
             ", as after a double quote that is never closed. Fix: close the quote.";
    }
  }
  const PathFacts* bulletin = facts.pathOf(BULLETIN_PATH_ITEM);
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
  return openFix(facts, errorNumber, itemOfPosition(position), warned);
}

}  // namespace

std::string adviceGiven(const NodeFacts& facts, const NodeWarnings& report) {
  const RunError& error = *facts.ending.error;
  std::string fix = fixFor(facts, error, !report.warnings.empty());
  auto itemCause = report.itemCauses.find(itemOfPosition(error.positionNumber));
  if (itemCause != report.itemCauses.end()) fix = itemCause->second;
  if (!report.anyCause.empty()) fix = report.anyCause;
  return fix;
}

std::string bulletinSizeText(std::uint64_t lines, std::uint64_t bytes) {
  return counted(lines, "line", "lines") + " (" + counted(bytes, "byte", "bytes") + ")";
}

std::string adviceOn(const NodeFacts& facts) {
  if (!facts.ending.error) return "";
  NodeWarnings warnings;
  gatherWarnings(facts, warnings);
  return adviceGiven(facts, warnings);
}

std::string adviceOn(const NodeFacts& facts, const ServiceUnit& unit) {
  const PathFacts* bulletin = facts.pathOf(BULLETIN_PATH_ITEM);
  const bool readOnlyFolder =
      facts.ending.error && facts.ending.error->errorNumber == SHARING_VIOLATION &&
      facts.ending.error->positionNumber == static_cast<int>(Position::OPEN_BULLETIN) &&
      bulletin != nullptr && isReadOnlyFileSystem(bulletin->writeRefusal);
  if (!readOnlyFolder) return adviceOn(facts);
  return readOnlyFolderText(unit, "the bulletin's",
                            folderForUnit(unit, bulletin->resolved.hostPath),
                            bulletin->writeRefusal);
}

}  // namespace quorlist
