/*
 * Turns the command line into one WatchOptions value. readWatchOptions scans the options first,
 * then gathers the operands as nodes, and only then has problemOf check the whole, since a --html
 * may stand before the node it names. Just one usage problem is kept, the first found, and usable
 * is false with an empty usageError when getopt_long has already printed its own complaint. The
 * scan works on getopt_long's global state, so two calls must not overlap.
 */
#include "watch/watch_options.h"

#include <getopt.h>

#include <algorithm>

#include "run/run_sequence.h"

namespace quorlist {

const char* const WATCH_USAGE =
    "Usage: quorlist-watch [-C DIR] [--settle SECONDS] [--poll SECONDS]\n"
    "                      [--html NODE=FILE]... [--once] NODE...\n"
    "       quorlist-watch --help | --version\n"
    "Keeps each NODE's bulletin current: runs the node as 'quorlist NODE' would whenever its\n"
    "configuration file, caller log or header file changes, and says how each run ended.\n"
    "\n"
    "  -C DIR             change to the board's directory DIR (the one holding CALL<n>.CFG)\n"
    "  --settle SECONDS   wait until the files have been quiet this long (default 1)\n"
    "  --poll SECONDS     look at the files this often instead of waiting for the system's\n"
    "                     notices (for folders shared over a network)\n"
    "  --html NODE=FILE   after each run of NODE, write its bulletin as a web page to FILE\n"
    "  --once             run each node once and exit\n"
    "  --help             print this help and exit\n"
    "  --version          print the version and exit\n"
    "\n"
    "Each run's ending goes to standard error, one line per run. Exit status: 0 when asked to\n"
    "stop, or with --once when every run ended normally; 2 when a run with --once ended with\n"
    "an error, or the files cannot be watched; 64 for a usage error.\n";

namespace {

// Starts above the range of a char, so a long option cannot be mistaken for 'C' or for the '?'
// that getopt_long returns on an error.
enum OptionCode { SETTLE = 256, POLL, HTML, ONCE, HELP, VERSION_OPTION };

// A null flag makes getopt_long return the code in the last column; the all-zero entry ends the
// table and must stay last.
const option LONG_OPTIONS[] = {
    {"settle", required_argument, nullptr, SETTLE},
    {"poll", required_argument, nullptr, POLL},
    {"html", required_argument, nullptr, HTML},
    {"once", no_argument, nullptr, ONCE},
    {"help", no_argument, nullptr, HELP},
    {"version", no_argument, nullptr, VERSION_OPTION},
    {nullptr, 0, nullptr, 0},
};

constexpr std::chrono::milliseconds LONGEST_SECONDS{3600 * 1000};
constexpr std::chrono::milliseconds SHORTEST_POLL{100};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The range in this text repeats LONGEST_SECONDS, so the two must change together.
std::string secondsProblem(const char* option, const std::string& written) {
  return std::string(option) + " wants a number of seconds from 0 to 3600, not '" + written + "'";
}

// The first problem of the options as a whole; empty when there is none.
std::string problemOf(const WatchOptions& options) {
  if (options.nodes.empty()) return "a NODE is needed, as in: quorlist-watch 1";
  for (auto node = options.nodes.begin(); node != options.nodes.end(); ++node) {
    if (takeNodeArgument({*node}).length() == 0) return "a NODE cannot be empty";
    // Searches only the nodes before this one, so not finding it returns `node` itself. With 1 2
    // 1, the third finds the first and is refused.
    if (std::find(options.nodes.begin(), node, *node) != node) {
      return "node '" + *node + "' is named twice";
    }
  }
  for (auto page = options.pages.begin(); page != options.pages.end(); ++page) {
    if (std::find(options.nodes.begin(), options.nodes.end(), page->node) == options.nodes.end()) {
      return "--html names node '" + page->node + "', which is not among the nodes watched";
    }
    for (auto other = options.pages.begin(); other != page; ++other) {
      if (other->node == page->node) return "--html is given twice for node '" + page->node + "'";
      if (other->file == page->file) return "--html names the file '" + page->file + "' twice";
    }
  }
  // readSeconds accepts 0 because --settle may be 0; the higher minimum for polling is therefore
  // kept here.
  if (options.poll && *options.poll < SHORTEST_POLL) return "--poll wants at least 0.1 seconds";
  return "";
}

}  // namespace

std::optional<std::chrono::milliseconds> readSeconds(const std::string& written) {
  std::size_t point = written.find('.');
  std::string whole = written.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : written.substr(point + 1);
  const bool digitsOnly = std::all_of(whole.begin(), whole.end(), isDigit) &&
                          std::all_of(fraction.begin(), fraction.end(), isDigit);
  // At least one digit is needed, but either side of the point may lack a whole part: ".5" passes,
  // "5." and "." do not. The limit of four digits also keeps std::stoi from overflowing.
  if (!digitsOnly || whole.size() + fraction.size() == 0 || whole.size() > 4 ||
      fraction.size() > 3 || (point != std::string::npos && fraction.empty())) {
    return std::nullopt;
  }
  // Padding to three places turns the fraction into milliseconds: "2.5" gives "500", hence 2 *
  // 1000 + 500 = 2500.
  fraction.resize(3, '0');
  std::chrono::milliseconds value{(whole.empty() ? 0 : std::stoi(whole)) * 1000 +
                                  std::stoi(fraction)};
  // Four digits still allow 9999, and 3600.001 is over by one millisecond.
  if (value > LONGEST_SECONDS) return std::nullopt;
  return value;
}

WatchOptions readWatchOptions(int argc, char** argv) {
  WatchOptions options;
  optind = 0;  // a fresh scan, also when called more than once
  for (int code; (code = getopt_long(argc, argv, "C:", LONG_OPTIONS, nullptr)) != -1;) {
    // optarg is null for options without an argument, and a std::string cannot be built from null.
    const std::string argument = optarg == nullptr ? "" : optarg;
    switch (code) {
      case 'C':
        options.directory = argument;
        break;
      case SETTLE:
      case POLL: {
        std::optional<std::chrono::milliseconds> seconds = readSeconds(argument);
        if (!seconds && options.usageError.empty()) {
          options.usageError = secondsProblem(code == SETTLE ? "--settle" : "--poll", argument);
        }
        // Only the chosen branch is evaluated, so poll stays empty unless --poll was given with a
        // readable value. A repeated option replaces the earlier value.
        if (seconds) (code == SETTLE ? options.settle : options.poll.emplace()) = *seconds;
        break;
      }
      case HTML: {
        // Splits at the first '=', so a file name may hold more of them: "1=a=b" is node "1" and
        // file "a=b".
        std::size_t equals = argument.find('=');
        if ((equals == std::string::npos || equals == 0 || equals + 1 == argument.size()) &&
            options.usageError.empty()) {
          options.usageError = "--html wants NODE=FILE, as in --html 1=/var/www/callers.html";
        } else {
          options.pages.push_back({argument.substr(0, equals), argument.substr(equals + 1)});
        }
        break;
      }
      case ONCE:
        options.once = true;
        break;
      case HELP:
        options.help = true;
        break;
      case VERSION_OPTION:
        options.version = true;
        break;
      default:
        options.usable = false;
    }
  }
  // getopt_long has moved the operands behind the options by now, so those from optind on are the
  // nodes, in the order given.
  for (int i = optind; i < argc; ++i)
    options.nodes.emplace_back(argv[i]);
  // Returns before the checks of the whole, so --help alone is not refused for lacking a NODE.
  if (options.help || options.version) return options;
  if (options.usable && options.usageError.empty()) options.usageError = problemOf(options);
  if (!options.usageError.empty()) options.usable = false;
  return options;
}

}  // namespace quorlist
