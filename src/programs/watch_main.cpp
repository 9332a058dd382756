// quorlist-watch [-C DIR] [--settle SECONDS] [--poll SECONDS] [--html NODE=FILE]... [--once]
// NODE...: keeps each node's bulletin current for a board that cannot run quorlist after each
// call, running the node through the run's own code whenever its files change, and says in a
// journal on standard error how every run ended.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/version.h"
#include "diagnosis/companion_program.h"
#include "diagnosis/ending_advice.h"
#include "diagnosis/host_view.h"
#include "diagnosis/node_check.h"
#include "diagnosis/report_words.h"
#include "diagnosis/service_unit.h"
#include "files/system_errors.h"
#include "output/screen.h"
#include "run/process_start.h"
#include "run/run_sequence.h"
#include "run/system_log.h"
#include "watch/journal.h"
#include "watch/page_file.h"
#include "watch/stop_requests.h"
#include "watch/watch_options.h"
#include "watch/watcher.h"

namespace {

using quorlist::RunEnding;
using quorlist::RunError;

// An error said before the watching starts; where nobody sees standard error, the system log
// keeps it too.
void errorAtStart(const std::string& line) {
  quorlist::sayAtStart(std::cerr, quorlist::journaldReadsStandardError(), quorlist::ERROR_PRIORITY,
                       line);
  if (quorlist::standardErrorUnseen()) quorlist::sendToSystemLog(quorlist::terminalSafe(line));
}

int usageError(const std::string& problem) {
  const bool forJournald = quorlist::journaldReadsStandardError();
  const quorlist::UsageErrorWords words = quorlist::usageErrorWords("quorlist-watch", problem);
  if (!words.problem.empty()) errorAtStart(words.problem);
  quorlist::sayAtStart(std::cerr, forJournald, quorlist::INFO_PRIORITY, words.hint);
  return quorlist::COMPANION_USAGE_ERROR;
}

// The check of a node as its files are since its last run: made once, for the check's warnings
// and its advice on the run's ending both, and made afresh after the next run.
class NodeChecks {
 public:
  void forget() { facts_.reset(); }
  const quorlist::NodeFacts& of(const std::string& node) {
    if (!facts_ || node_ != node) {
      facts_ = quorlist::checkNode({node}, quorlist::hostFileSystemKeepingTimes(),
                                   quorlist::hostWriteProbe());
      node_ = node;
    }
    return *facts_;
  }

 private:
  std::string node_;
  std::optional<quorlist::NodeFacts> facts_;
};

NodeChecks checks;

// The run's wait for another program's hold on the bulletin gives way to a stop request.
RunEnding runNodeSilently(const std::string& node, const quorlist::StopRequests& requests) {
  checks.forget();
  quorlist::SilentScreenBackend silent;
  quorlist::Screen screen(quorlist::WIDE_SCREEN_COLUMNS, silent);
  return quorlist::runQuorlist({node}, quorlist::hostFileSystem(), screen,
                               [&requests] { return requests.stop.load(); });
}

// The check's advice, where the check finds the same ending now; in the words for the unit that
// started the watcher, where one did.
std::string checkAdvice(const std::string& node, const RunError& error,
                        const std::optional<quorlist::ServiceUnit>& unit) {
  return quorlist::adviceOnEnding(checks.of(node), {node}, error, unit);
}

// Each Fix that changes a file tried first, as quorlist-check tries it.
std::vector<std::string> checkWarnings(const std::string& node) {
  const quorlist::NodeFacts& facts = checks.of(node);
  quorlist::OverlayFixTrial trial(facts, {node}, quorlist::hostFileSystemKeepingTimes(),
                                  quorlist::hostWriteProbe());
  quorlist::NodeWarnings warnings;
  quorlist::gatherWarnings(facts, warnings, &trial);
  return warnings.warnings;
}

// The web page written in one step; where the unit that started the watcher keeps its folder
// read-only, the reason says so, with the line that lets it write there.
std::string writePage(const std::string& file,
                      const std::function<void(const quorlist::FileBytes&)>& make,
                      const std::function<std::string(const std::string&)>& mayUse,
                      const std::optional<quorlist::ServiceUnit>& unit) {
  std::string problem = quorlist::replaceFileInOneStep(file, make, mayUse);
  if (problem.empty() || !unit) return problem;
  const int refusal =
      quorlist::hostWriteProbe().writeRefusal(quorlist::temporaryFileFor(file, "probe"));
  if (!quorlist::isReadOnlyFileSystem(refusal)) return problem;
  return quorlist::readOnlyFolderText(*unit, "its", quorlist::folderForUnit(*unit, file), refusal);
}

// The board's directory by its path from the root, as -C names it (or the directory the watcher
// starts in), so that the watcher can follow that path. None where the file system takes the
// board's paths (Windows), which lets no one remove or rename a directory a process is in.
std::string boardDirectoryOf(const std::optional<std::string>& directory) {
  if (quorlist::hostFileSystem().takesBoardPaths()) return "";
  std::error_code failure;
  std::filesystem::path path = directory ? std::filesystem::absolute(*directory, failure)
                                         : std::filesystem::current_path(failure);
  return failure ? std::string() : path.lexically_normal().string();
}

// Changes to `board` again when the directory the process is in is no longer the one that path
// names; true when it did.
bool returnToBoard(const std::string& board) {
  quorlist::FileSystem& files = quorlist::hostFileSystem();
  quorlist::FileIdentity here, there;
  if (files.identifyFile(board, there).failed()) return false;
  if (!files.identifyFile(".", here).failed() && here == there) return false;
  std::error_code failure;
  std::filesystem::current_path(board, failure);
  return !failure;
}

bool changeDirectory(const std::optional<std::string>& directory) {
  if (!directory) return true;
  std::error_code failure;
  std::filesystem::current_path(*directory, failure);
  if (!failure) return true;
  errorAtStart("quorlist-watch: cannot change to " + *directory + ": " + failure.message());
  return false;
}

// Writes the answer to --help or --version to standard output; an answer that did not reach its
// reader (a closed output, a full disk) is a failure, said on standard error.
int printAnswer(const std::string& text) {
  std::string failure;
  if (quorlist::writeWhole(stdout, text, failure)) return 0;
  std::fprintf(stderr, "quorlist-watch: write error: %s\n", failure.c_str());
  return quorlist::COMPANION_FAILED;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<quorlist::ServiceUnit> unit = quorlist::serviceUnitOfThisProcess();
  quorlist::WatchOptions options = quorlist::readWatchOptions(argc, argv, unit);
  if (!options.usable) return usageError(options.usageError);
  if (options.help) return printAnswer(quorlist::WATCH_USAGE);
  if (options.version) {
    return printAnswer(std::string("quorlist-watch ") + quorlist::PROJECT_VERSION + " (quorlist v" +
                       quorlist::VERSION + ")\n");
  }
  quorlist::prepareProcess();
  std::string board = boardDirectoryOf(options.directory);
  if (!board.empty() && board.size() > 1 && board.back() == '/') board.pop_back();
  if (!changeDirectory(options.directory)) return quorlist::WATCH_FAILED;
  std::error_code unknown;
  if (unit) unit->directory = std::filesystem::current_path(unknown).string();
  std::unique_ptr<quorlist::ChangeNotices> notices = quorlist::systemChangeNotices();
  static quorlist::StopRequests requests;
  quorlist::listenForStopRequests(requests, *notices);
  quorlist::Journal journal(std::cerr, quorlist::journaldReadsStandardError(),
                            quorlist::localTimeStamp, options.quiet,
                            quorlist::standardErrorUnseen() ? quorlist::sendToSystemLog : nullptr);
  auto advice = [&unit](const std::string& node, const RunError& error) {
    return checkAdvice(node, error, unit);
  };
  auto page = [&unit](const std::string& file,
                      const std::function<void(const quorlist::FileBytes&)>& make,
                      const std::function<std::string(const std::string&)>& mayUse) {
    return writePage(file, make, mayUse, unit);
  };
  quorlist::Watcher watcher(
      options,
      {quorlist::hostFileSystem(), *notices, journal, requests, quorlist::WatchClock::now,
       [](const std::string& node) { return runNodeSilently(node, requests); }, advice, page,
       checkWarnings, board,
       board.empty() ? std::function<bool()>() : [board] { return returnToBoard(board); }});
  int status = options.once ? watcher.runOnce() : watcher.watch();
  if (requests.stop) quorlist::stoppedAsRequested();
  return status;
}
