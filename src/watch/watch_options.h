// The command line of quorlist-watch, read by getopt_long in the GNU way: options and operands in
// any order, "--" ending the options, long options abbreviated while they stay unambiguous.
// Every problem is said in the watcher's own words, so that the line that says it can carry the
// priority of a failure where systemd's journal reads it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "diagnosis/service_unit.h"

namespace quorlist {

// A web page written after each run of `node`: the bulletin as quorlist-check --preview --html
// shows it.
struct HtmlPage {
  std::string node;
  std::string file;
};

struct WatchOptions {
  std::optional<std::string> directory;           // -C: changed to first; none: stay
  std::chrono::milliseconds settle{1000};         // quiet time after a change before a run
  std::optional<std::chrono::milliseconds> poll;  // look at the files this often instead
  std::vector<HtmlPage> pages;                    // --html, in the order given
  bool once = false;
  bool quiet = false;  // -q: the journal leaves out what says that all is well
  bool help = false;
  bool version = false;
  std::vector<std::string> nodes;  // each operand one node argument, in the order given
  bool usable = true;              // false for a usage error
  std::string usageError;          // what is wrong
};

// `argv` as main receives it. `unit` is the systemd unit that started the watcher, if one did:
// a board directory or nodes left out are then said to be its variables left empty, with where
// to set them.
WatchOptions readWatchOptions(int argc, char** argv,
                              const std::optional<ServiceUnit>& unit = std::nullopt);

// SECONDS as written on the command line: a whole or decimal number of seconds, at most three
// places after the point, from 0 to an hour; none for anything else.
std::optional<std::chrono::milliseconds> readSeconds(const std::string& written);

// The text --help prints.
extern const char* const WATCH_USAGE;

}  // namespace quorlist
