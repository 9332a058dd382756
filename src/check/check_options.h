// The command line of quorlist-check, read by getopt_long in the GNU way: options and operands
// in any order, "--" ending the options, long options abbreviated while they stay unambiguous.
// On Windows, where the run takes its node argument from the rest of the command line as it
// stands, the options come first and the node argument is that rest, as the run would see it.
#pragma once

#include <string>
#include <vector>

namespace quorlist {

enum class PreviewForm { NONE, UTF8, RAW, HTML };

struct CheckOptions {
  PreviewForm preview = PreviewForm::NONE;
  bool quiet = false;
  bool allNodes = false;  // --all: every CALL<n>.CFG of the directory
  std::string title;      // --title: the HTML page's title; empty for the usual one
  bool help = false;
  bool version = false;
  std::vector<std::string> operands;  // the node argument's words, as quorlist would get them
  bool usable = true;                 // false for a usage error
  std::string usageError;             // what is wrong, set whenever usable is false
};

// `argv` as main receives it. getopt_long prints nothing: an unknown option or a missing
// argument is told in usageError, as the other usage errors are.
CheckOptions readCheckOptions(int argc, char** argv);

// The text --help prints.
extern const char* const CHECK_USAGE;

}  // namespace quorlist
