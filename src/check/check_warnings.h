// The warnings of the check: whatever in a node looks wrong, whether or not the run would end
// normally, each in one line that names the setting and the fix.
#pragma once

#include "check/check_report.h"
#include "check/node_check.h"

namespace quorlist {

// Adds the node's warnings to `report`, and sets its destroysFile where a run would empty a file
// it reads.
void gatherWarnings(const NodeFacts& facts, CheckReport& report);

// True when the bulletin's path names the same file as one the run reads (the configuration
// file, the caller log, the header file).
bool bulletinNamesAnInput(const NodeFacts& facts);

}  // namespace quorlist
