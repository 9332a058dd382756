/*
 * Reads the watcher's command line into WatchOptions and words what is wrong with it.
 * readWatchOptions lets getopt_long take the options one by one, keeping the first problem it
 * meets, then gathers the remaining words as nodes. Only then does problemOf judge the options
 * together, because a page may name a node that comes later on the line. getopt_long works through
 * global variables, so two scans must not overlap.
 */
#include "watch/watch_options.h"

#include <getopt.h>

#include <algorithm>

#include "diagnosis/companion_program.h"
#include "run/run_sequence.h"

namespace quorlist {

const char* const WATCH_USAGE =
    "Usage: quorlist-watch [-C DIR] [--settle SECONDS] [--poll SECONDS]\n"
    "                      [--html NODE=FILE]... [--once] [-q] NODE...\n"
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
    "  -q, --quiet        say only what is not well: warnings, errors, files missing\n"
    "  --help             print this help and exit\n"
    "  --version          print the version and exit\n"
    "\n"
    "Each run's ending goes to standard error, one line per run. Exit status: 0 when asked to\n"
    "stop, or with --once when every run ended normally; 2 when a run with --once ended with\n"
    "an error, or the files cannot be watched; 64 for a usage error.\n";

namespace {

// The codes start at 256, above every single-character option, so that a long option's code cannot
// be taken for 'C' or 'q'.
enum OptionCode { SETTLE = 256, POLL, HTML, ONCE, QUIET, HELP, VERSION_OPTION };

// The null flag in each entry makes getopt_long return the code itself, and the entry of nulls
// ends the table. refusedOption reads the same table to word a refusal.
const option LONG_OPTIONS[] = {
    {"settle", required_argument, nullptr, SETTLE},
    {"poll", required_argument, nullptr, POLL},
    {"html", required_argument, nullptr, HTML},
    {"once", no_argument, nullptr, ONCE},
    {"quiet", no_argument, nullptr, QUIET},
    {"help", no_argument, nullptr, HELP},
    {"version", no_argument, nullptr, VERSION_OPTION},
    {nullptr, 0, nullptr, 0},
};

// One hour. secondsProblem states this limit in its text, so the two must change together.
constexpr std::chrono::milliseconds LONGEST_SECONDS{3600 * 1000};
// Checked in problemOf, not in readSeconds, because --settle may be shorter, even 0.
constexpr std::chrono::milliseconds SHORTEST_POLL{100};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string secondsProblem(const char* option, const std::string& written) {
  return std::string(option) +
         " wants a number of seconds from 0 to 3600 in digits, with at most three "
         "decimals and no exponent (as in 2 or 0.25), not '" +
         written + "'";
}

// The option that getopt_long refused, in words. `code` is getopt_long's optopt: a short
// option's letter, a long option's code where it knows the option (a value missing or given to
// one that takes none), else 0; a long option is then read from `word`, the argument that held
// it.
std::string refusedWatchOption(const std::string& word, int code) {
  if (code == 'C' && word.rfind("--", 0) != 0)
    return "-C wants the board's directory, as in: -C /bbs";
  return refusedOption(word, code, LONG_OPTIONS);
}

// With a service unit, the empty value is put down to the unit's variable, and the message ends
// with how to set it there; without one, the message speaks of the command line.
std::string noDirectoryProblem(const std::optional<ServiceUnit>& unit) {
  if (!unit) return "-C names no directory: the name given is empty";
  return "-C names no directory: QUORLIST_BOARD, the board's directory, is empty; " +
         unitVariableFix(*unit, "QUORLIST_BOARD", "/srv/bbs/c/BBS");
}

std::string noNodeProblem(const std::optional<ServiceUnit>& unit) {
  if (!unit) return "a NODE is needed, as in: quorlist-watch 1";
  return "a NODE is needed: QUORLIST_NODES, the nodes to watch, is empty; " +
         unitVariableFix(*unit, "QUORLIST_NODES", "1 2");
}

// The first problem of the options as a whole; empty when there is none.
std::string problemOf(const WatchOptions& options, const std::optional<ServiceUnit>& unit) {
  // An absent -C is fine; one given with an empty name is not, so the two cases are kept apart by
  // the optional.
  if (options.directory && options.directory->empty()) return noDirectoryProblem(unit);
  if (options.nodes.empty()) return noNodeProblem(unit);
  for (auto node = options.nodes.begin(); node != options.nodes.end(); ++node) {
    if (takeNodeArgument({*node}).length() == 0) return "a NODE cannot be empty";
    // Searches only the nodes before this one, so that a node does not match itself: in "1 2 1"
    // the third word is reported. Names are compared as written.
    if (std::find(options.nodes.begin(), node, *node) != node) {
      return "node '" + *node + "' is named twice";
    }
  }
  for (auto page = options.pages.begin(); page != options.pages.end(); ++page) {
    if (std::find(options.nodes.begin(), options.nodes.end(), page->node) == options.nodes.end()) {
      return "--html names node '" + page->node + "', which is not among the nodes watched";
    }
    // Compares each page with the earlier ones only. Two nodes may not share a file, since each
    // run would replace the other's page; the file names are compared as text.
    for (auto other = options.pages.begin(); other != page; ++other) {
      if (other->node == page->node) return "--html is given twice for node '" + page->node + "'";
      if (other->file == page->file) return "--html names the file '" + page->file + "' twice";
    }
  }
  if (options.poll && *options.poll < SHORTEST_POLL) return "--poll wants at least 0.1 seconds";
  return "";
}

}  // namespace

// Works on the digits as text, without floating point: "0.25" splits into "0" and "25", the
// fraction is padded to "250", and the result is 250 milliseconds. ".5" is accepted as 500; "2."
// and an empty text are refused.
std::optional<std::chrono::milliseconds> readSeconds(const std::string& written) {
  std::size_t point = written.find('.');
  std::string whole = written.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : written.substr(point + 1);
  const bool digitsOnly = std::all_of(whole.begin(), whole.end(), isDigit) &&
                          std::all_of(fraction.begin(), fraction.end(), isDigit);
  // all_of is true for an empty text, so the empty cases are tested here. The limits on length
  // also keep stoi within range: at most four digits before the point and three after.
  if (!digitsOnly || whole.size() + fraction.size() == 0 || whole.size() > 4 ||
      fraction.size() > 3 || (point != std::string::npos && fraction.empty())) {
    return std::nullopt;
  }
  fraction.resize(3, '0');
  std::chrono::milliseconds value{(whole.empty() ? 0 : std::stoi(whole)) * 1000 +
                                  std::stoi(fraction)};
  // The length alone would let 9999 through, and "3600.001" gives 3,600,001 milliseconds, one too
  // many.
  if (value > LONGEST_SECONDS) return std::nullopt;
  return value;
}

// The caller must look at usable before anything else; usageError then holds the words to show. An
// option given again replaces the earlier value, except --html, which adds a page each time.
WatchOptions readWatchOptions(int argc, char** argv, const std::optional<ServiceUnit>& unit) {
  WatchOptions options;
  optind = 0;  // a fresh scan, also when called more than once
  opterr = 0;  // getopt_long says nothing itself; the refused option is said below
  // The leading colon makes getopt_long return ':' for a missing value of an option; "C:" takes a
  // value and "q" takes none.
  for (int code; (code = getopt_long(argc, argv, ":C:q", LONG_OPTIONS, nullptr)) != -1;) {
    const std::string argument = optarg == nullptr ? "" : optarg;
    switch (code) {
      case 'C':
        options.directory = argument;
        break;
      case SETTLE:
      case POLL: {
        std::optional<std::chrono::milliseconds> seconds = readSeconds(argument);
        // The first problem is kept, so that the message speaks of the earliest mistake on the
        // line.
        if (!seconds && options.usageError.empty()) {
          options.usageError = secondsProblem(code == SETTLE ? "--settle" : "--poll", argument);
        }
        // emplace gives the empty poll a value to assign to. Without --poll it stays empty, which
        // is how problemOf knows to skip its lower limit.
        if (seconds) (code == SETTLE ? options.settle : options.poll.emplace()) = *seconds;
        break;
      }
      case HTML: {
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
      case 'q':
      case QUIET:
        options.quiet = true;
        break;
      case HELP:
        options.help = true;
        break;
      case VERSION_OPTION:
        options.version = true;
        break;
      default:
        // A missing value (':') or an option refused ('?'): the word that held it is the one
        // before optind.
        if (options.usageError.empty()) {
          options.usageError = refusedWatchOption(argv[optind - 1], optopt);
        }
        // Set here as well as at the end, so that a refused option still counts when --help or
        // --version makes the function return early.
        options.usable = false;
    }
  }
  // Whatever the scan left from optind on is a node, in the order given.
  for (int i = optind; i < argc; ++i)
    options.nodes.emplace_back(argv[i]);
  // Asking for help or the version needs no NODE, so the checks on the whole are passed over.
  if (options.help || options.version) return options;
  // Run only when each option was read without a problem, since it relies on their values.
  if (options.usageError.empty()) options.usageError = problemOf(options, unit);
  if (!options.usageError.empty()) options.usable = false;
  return options;
}

}  // namespace quorlist
