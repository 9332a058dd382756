// The check's findings in plain words: what the run would read, the warnings, and how the run
// would end, each line as the sysop reads it, and the exit status they make.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "check/node_check.h"

namespace quorlist {

// The exit statuses of quorlist-check.
inline constexpr int CHECK_CLEAN = 0;     // a run would end normally, nothing looks wrong
inline constexpr int CHECK_WARNINGS = 1;  // a run would end normally, but see the warnings
inline constexpr int CHECK_FAILS = 2;     // a run would stop with an error or destroy a file
inline constexpr int CHECK_USAGE_ERROR = 64;

struct CheckReport {
  std::vector<std::string> settings;  // what the run would read (left out by --quiet)
  std::vector<std::string> warnings;  // each begins "warning: "
  std::vector<std::string> ending;    // how the run would end
  // What a warning found behind a failure, as "WHAT. Fix: HOW", for the "Here:" line in place
  // of the surface error's own: `anyCause` for any failure (shifted items), `itemCauses` for a
  // failure at the reading or opening of that item.
  std::string anyCause;
  std::map<int, std::string> itemCauses;
  bool endsWithError = false;
  bool destroysFile = false;
  int exitStatus() const;
};

CheckReport reportOn(const NodeFacts& facts);

// The size of a bulletin as the ending says it: "22 lines (1,089 bytes)".
std::string bulletinSizeText(std::uint64_t lines, std::uint64_t bytes);

// For a run that would stop with an error: what that means for this node and what to change,
// the sentence the ending gives after "Here: "; empty where nothing more is known.
std::string adviceOn(const NodeFacts& facts);

}  // namespace quorlist
