// The check's findings in plain words: what the run would read, the warnings, and how the run
// would end, each line as the sysop reads it, and the exit status they make.
#pragma once

#include <string>
#include <vector>

#include "diagnosis/check_warnings.h"
#include "diagnosis/companion_program.h"
#include "diagnosis/node_check.h"

namespace quorlist {

// The exit statuses of quorlist-check; for a command line it cannot use, COMPANION_USAGE_ERROR.
inline constexpr int CHECK_CLEAN = 0;     // a run would end normally, nothing looks wrong
inline constexpr int CHECK_WARNINGS = 1;  // a run would end normally, but see the warnings
// A run would stop with an error or destroy a file, or how it would end cannot be known.
inline constexpr int CHECK_FAILS = COMPANION_FAILED;

// The warnings (and what they found behind a failure) come from diagnosis/check_warnings.h.
struct CheckReport : NodeWarnings {
  std::vector<std::string> settings;  // what the run would read (left out by --quiet)
  std::vector<std::string> ending;    // how the run would end
  bool endsWithError = false;
  bool endingUnknown = false;  // a device that the check does not read decides it
  int exitStatus() const;
  // True when the ending is one that --quiet shows too: an error, or one the check cannot know.
  bool endingNeedsNotice() const { return endsWithError || endingUnknown; }
};

// The report, each Fix that changes a file offered only where `trial` finds that it helps.
CheckReport reportOn(const NodeFacts& facts, FixTrial* trial = nullptr);

}  // namespace quorlist
