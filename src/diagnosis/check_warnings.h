// The warnings of the check: whatever in a node looks wrong, whether or not the run would end
// normally, each in one line that names the setting and the fix.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "diagnosis/node_check.h"

namespace quorlist {

struct NodeWarnings {
  std::vector<std::string> warnings;  // each begins "warning: " or "NAME:LINE: warning: "
  // What a warning found behind a failure, as "WHAT. Fix: HOW", for the "Here:" line in place
  // of the surface error's own: `anyCause` for any failure (shifted items), `itemCauses` for a
  // failure at the reading or opening of that item.
  std::string anyCause;
  std::map<int, std::string> itemCauses;
  bool destroysFile = false;  // a run would empty a file it reads
};

// Adds the node's warnings to `report`, and sets its destroysFile where a run would empty a file
// it reads.
void gatherWarnings(const NodeFacts& facts, NodeWarnings& report);

// True when the bulletin's path names the same file as one the run reads (the configuration
// file, the caller log, the header file).
bool bulletinNamesAnInput(const NodeFacts& facts);

}  // namespace quorlist
