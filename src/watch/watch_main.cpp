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
#include "output/screen.h"
#include "run/process_start.h"
#include "run/run_sequence.h"
#include "watch/watch_options.h"

namespace {

int usageError(const std::string& problem) {
  if (!problem.empty()) std::cerr << "quorlist-watch: " << problem << "\n";
  std::cerr << "Try 'quorlist-watch --help' for more information.\n";
  return quorlist::WATCH_USAGE_ERROR;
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
  if (!options.directory.empty()) {
    std::error_code failure;
    std::filesystem::current_path(options.directory, failure);
    if (failure) {
      std::cerr << "quorlist-watch: cannot change to " << options.directory << ": "
                << failure.message() << "\n";
      return 2;
    }
  }
  if (!options.once) {
    std::cerr << "quorlist-watch: only --once is available in this build\n";
    return 2;
  }
  int status = 0;
  for (const std::string& node : options.nodes) {
    quorlist::SilentScreenBackend silent;
    quorlist::Screen screen(quorlist::WIDE_SCREEN_COLUMNS, silent);
    quorlist::RunEnding ending = quorlist::runQuorlist({node}, quorlist::hostFileSystem(), screen);
    if (ending.error) status = 2;
  }
  return status;
}
