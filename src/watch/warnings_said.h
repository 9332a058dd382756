// What the journal has said of the check's warnings on one node, and when the check is asked
// again. The warnings are said when they are not the ones said last: each once, and a warning
// that differs only in a count (the calls a run lists now, the bulletin's size) is the same
// warning, so that a board's every call does not say it again. The check is asked after a run
// unless the only change since it was last asked is the caller log grown, the same file longer,
// from a length above 0: the board appending its calls, which changes no warning but in its
// counts, and costs the check nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "watch/watched_files.h"

namespace quorlist {

class WarningsSaid {
 public:
  // True when the check is to be asked about the node's files as `now` finds them.
  bool askAgain(const std::vector<FileState>& now) const;
  // The warnings the check gives for the files as `now` finds them: those to say, each once,
  // or none where they are the ones said last. `cleared` is set when warnings said before no
  // longer apply.
  std::vector<std::string> take(const std::vector<std::string>& warnings,
                                const std::vector<FileState>& now, bool& cleared);

 private:
  std::optional<std::vector<std::string>> said_;  // the warnings' kinds, as said last
  std::vector<FileState> checked_;                // the files as the check last found them
};

// A warning with each count written as "#": warnings with the same kind say the same.
std::string warningKind(const std::string& warning);

}  // namespace quorlist
