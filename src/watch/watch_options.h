// The command line of quorlist-watch, read by getopt_long in the GNU way: options and operands in
// any order, "--" ending the options, long options abbreviated while they stay unambiguous.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace quorlist {

inline constexpr int WATCH_USAGE_ERROR = 64;

// A web page written after each run of `node`: the bulletin as quorlist-check --preview --html
// shows it.
struct HtmlPage {
  std::string node;
  std::string file;
};

struct WatchOptions {
  std::string directory;                          // -C: changed to first; empty: stay
  std::chrono::milliseconds settle{1000};         // quiet time after a change before a run
  std::optional<std::chrono::milliseconds> poll;  // look at the files this often instead
  std::vector<HtmlPage> pages;                    // --html, in the order given
  bool once = false;
  bool help = false;
  bool version = false;
  std::vector<std::string> nodes;  // each operand one node argument, in the order given
  bool usable = true;              // false for a usage error
  std::string usageError;          // what is wrong; empty where getopt_long has said it
};

// `argv` as main receives it. getopt_long's own complaints about an unknown option or a missing
// argument go to standard error as it prints them; usageError then says nothing more.
WatchOptions readWatchOptions(int argc, char** argv);

// SECONDS as written on the command line: a whole or decimal number of seconds, at most three
// places after the point, from 0 to an hour; none for anything else.
std::optional<std::chrono::milliseconds> readSeconds(const std::string& written);

// The text --help prints.
extern const char* const WATCH_USAGE;

}  // namespace quorlist
