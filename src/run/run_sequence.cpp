/*
 * Carries one run from the node argument to its RunEnding: the configuration is read, the
 * bulletin's head written, the caller log scanned into screen and bulletin, then the tail written
 * and the files closed. A RunError raised in these phases cuts them short, is shown on the screen
 * and is kept in the ending. The phases fill the ending as they go, so what they reached before a
 * stop survives it. A blank node argument ends the run before a file is opened.
 */
#include "run/run_sequence.h"

#include <new>
#include <string>
#include <utility>

#include "files/file_access.h"
#include "output/bulletin_writer.h"
#include "output/console_display.h"
#include "run/configuration.h"
#include "scan/caller_log.h"
#include "scan/caller_scan.h"

namespace quorlist {

namespace {

void showMissingNodeScreen(Screen& screen) {
  screen.clearScreen();
  screen.writeText(charText(7).bytes());
  screen.endLine();
  screen.writeText("You MUST Include your NODE Number in the command line!!!");
  screen.endLine();
  screen.endLine();
  screen.writeText("I.E.  QUORLIST 1 ");
  screen.endLine();
}

// Sends what the scan lists to the screen and to the bulletin.
class ScreenAndBulletin : public ScanSink {
 public:
  ScreenAndBulletin(Screen& screen, BulletinWriter& bulletin, std::int64_t& listedCalls)
      : screen_(screen), bulletin_(bulletin), listedCalls_(listedCalls) {}
  void showDroppedCarrier(std::string_view droppedName, double listedCount) override {
    quorlist::showDroppedCarrier(screen_, droppedName, listedCount);
  }
  void showEntryLine(std::string_view entryLine, double listedCount) override {
    quorlist::showEntryLine(screen_, entryLine, listedCount);
  }
  void writeEntryLine(std::string_view entryLine) override {
    bulletin_.writeEntryLine(entryLine);
    // Counted after the write, so an entry whose write raises an error is left out; the count
    // lives in the ending and outlasts this sink.
    ++listedCalls_;
  }

 private:
  Screen& screen_;
  BulletinWriter& bulletin_;
  std::int64_t& listedCalls_;
};

void runPhases(FileAccess& files, Screen& screen, const text& configFileName, RunEnding& ending) {
  // Stored in the ending at once, so a later stop still leaves the settings there; if reading them
  // fails, `settings` stays empty.
  const RunSettings& settings = ending.settings.emplace(readConfiguration(files, configFileName));
  const text otherInputs[] = {settings.callerLogPath, configFileName};
  BulletinWriter bulletin =
      writeBulletinHead(files, settings.bulletinPath, settings.headerPath, otherInputs);
  // Comes after the head is written: a header that cannot be opened is reported on row 2, a caller
  // log that cannot be opened on row 4, below the banner.
  showBanner(screen);
  OpenedCallerLog opened = openCallerLog(files, settings.callerLogPath);
  ScreenAndBulletin sink(screen, bulletin, ending.listedCalls);
  scanCallerLog(opened.log, opened.recordCount, settings.maxEntries, sink);
  bulletin.writeBulletinTail(settings.trailingBlankLines);
  files.closeAllFiles();
}

// Moved, not copied, out of `files`, which the run is done with: the ending is made without
// taking storage.
std::optional<OpenedFile> takeOpened(FileAccess& files, Position where) {
  OpenedFile* opened = files.openedAt(where);
  if (opened == nullptr) return std::nullopt;
  return std::move(*opened);
}

void recordOpenedFiles(FileAccess& files, RunEnding& ending) {
  ending.opened.configuration = takeOpened(files, Position::OPEN_CONFIGURATION);
  ending.opened.callerLog = takeOpened(files, Position::OPEN_CALLER_LOG);
  ending.opened.header = takeOpened(files, Position::OPEN_HEADER);
  ending.opened.bulletin = takeOpened(files, Position::OPEN_BULLETIN);
  // Taken from the ending's own record, because the one in `files` has just been moved from.
  if (ending.opened.bulletin) ending.bulletinWritten = ending.opened.bulletin->written;
}

}  // namespace

text takeNodeArgument(const std::vector<std::string>& arguments) {
  std::string joined;
  for (const std::string& argument : arguments) {
    // Compares addresses, not words, so equal arguments are still separated: "1" and "1" give "1
    // 1".
    if (&argument != &arguments.front()) joined += ' ';
    joined += argument;
  }
  std::size_t first = joined.find_first_not_of(' ');
  // No arguments, or nothing but spaces, give the empty text that runQuorlist answers with the
  // missing-node screen.
  if (first == std::string::npos) return text();
  // A command line longer than a text can hold is cut; no board passes more than a node number.
  return text::fromBytes(std::string_view(joined).substr(first, MAX_TEXT_LENGTH));
}

ProgramRequest programRequest(const std::vector<std::string>& arguments) {
  text nodeArgument = takeNodeArgument(arguments);
  // The joined text is compared whole, so "--help" followed by "1" is the node "--help 1" and is
  // run.
  if (nodeArgument == text("--help")) return ProgramRequest::SHOW_USAGE;
  if (nodeArgument == text("--version")) return ProgramRequest::SHOW_VERSION;
  return ProgramRequest::RUN;
}

text configurationFileName(const text& nodeArgument) {
  return joinText(joinText("CALL", nodeArgument), ".CFG");
}

RunEnding runQuorlist(const std::vector<std::string>& arguments, FileSystem& fileSystem,
                      Screen& screen, std::function<bool()> stopRequested) {
  RunEnding ending;
  screen.clearScreen();
  text nodeArgument = takeNodeArgument(arguments);
  if (nodeArgument.length() == 0) {
    showMissingNodeScreen(screen);
    ending.nodeMissing = true;
    return ending;
  }
  FileAccess files(fileSystem);
  if (stopRequested) files.giveWayToStop(std::move(stopRequested));
  // The run's error stop; storage that runs out ends the run the same way, as error 14.
  try {
    ending.error = stopAtRunError(
        [&] { runPhases(files, screen, configurationFileName(nodeArgument), ending); });
  } catch (const std::bad_alloc&) {
    // Running out of storage has no operation of its own to name, so it is reported at position
    // 50.
    ending.error = RunError{STORAGE_EXHAUSTED, static_cast<int>(Position::STORAGE)};
  }
  ending.gaveWayToStop = files.gaveWayToStop();
  if (ending.error) {
    showErrorReport(screen, *ending.error);
    // The error skipped the close at the end of runPhases, so files may still be open here.
    files.closeAllFiles();
  }
  // Left until last because it moves the records out of `files`, after the closing is done.
  recordOpenedFiles(files, ending);
  return ending;
}

}  // namespace quorlist
