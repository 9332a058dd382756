// quorlist-watch [-C DIR] [--settle SECONDS] [--poll SECONDS] [--html NODE=FILE]... [--once]
// NODE...: keeps each node's bulletin current for a board that cannot run quorlist after each
// call, running the node through the run's own code whenever its files change, and says in a
// journal on standard error how every run ended.
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "core/version.h"
#include "diagnosis/ending_advice.h"
#include "diagnosis/host_view.h"
#include "diagnosis/node_check.h"
#include "diagnosis/report_words.h"
#include "output/screen.h"
#include "run/process_start.h"
#include "run/run_sequence.h"
#include "watch/journal.h"
#include "watch/page_file.h"
#include "watch/stop_requests.h"
#include "watch/watch_options.h"
#include "watch/watcher.h"

namespace {

using quorlist::RunEnding;
using quorlist::RunError;

int usageError(const std::string& problem) {
  if (!problem.empty()) std::cerr << "quorlist-watch: " << quorlist::terminalSafe(problem) << "\n";
  std::cerr << "Try 'quorlist-watch --help' for more information.\n";
  return quorlist::WATCH_USAGE_ERROR;
}

RunEnding runNodeSilently(const std::string& node) {
  quorlist::SilentScreenBackend silent;
  quorlist::Screen screen(quorlist::WIDE_SCREEN_COLUMNS, silent);
  return quorlist::runQuorlist({node}, quorlist::hostFileSystem(), screen);
}

// The check's advice, where the check finds the same ending now.
std::string checkAdvice(const std::string& node, const RunError& error) {
  quorlist::NodeFacts facts = quorlist::checkNode({node}, quorlist::hostFileSystemKeepingTimes(),
                                                  quorlist::hostWriteProbe());
  const bool same = facts.ending.error && facts.ending.error->errorNumber == error.errorNumber &&
                    facts.ending.error->positionNumber == error.positionNumber;
  return same ? quorlist::adviceOn(facts) : std::string();
}

bool changeDirectory(const std::string& directory) {
  if (directory.empty()) return true;
  std::error_code failure;
  std::filesystem::current_path(directory, failure);
  if (!failure) return true;
  std::cerr << "quorlist-watch: cannot change to " << quorlist::terminalSafe(directory) << ": "
            << failure.message() << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  quorlist::WatchOptions options = quorlist::readWatchOptions(argc, argv);
  if (!options.usable) return usageError(options.usageError);
  if (options.help) {
    std::cout << quorlist::WATCH_USAGE;
    return 0;
  }
  if (options.version) {
    std::cout << "quorlist-watch " << quorlist::PROJECT_VERSION << " (quorlist v"
              << quorlist::VERSION << ")\n";
    return 0;
  }
  quorlist::prepareProcess();
  if (!changeDirectory(options.directory)) return quorlist::WATCH_FAILED;
  std::unique_ptr<quorlist::ChangeNotices> notices = quorlist::systemChangeNotices();
  static quorlist::StopRequests requests;
  quorlist::listenForStopRequests(requests, *notices);
  quorlist::Journal journal(std::cerr, quorlist::journaldReadsStandardError(),
                            quorlist::localTimeStamp);
  quorlist::Watcher watcher(
      options, {quorlist::hostFileSystem(), *notices, journal, requests, quorlist::WatchClock::now,
                runNodeSilently, checkAdvice, quorlist::replaceFileInOneStep});
  int status = options.once ? watcher.runOnce() : watcher.watch();
  if (requests.stop) quorlist::stoppedAsRequested();
  return status;
}
