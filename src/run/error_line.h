// A run's error ending in one line, for a reader who did not see the screen: the node, the report
// as the screen showed it, then what the error means for this node and what to change where that
// is known, else what the run was doing and what the error number means, in the words of the
// error guide. The system log and the watcher's journal carry the same line.
#pragma once

#include <string>
#include <string_view>

#include "core/run_error.h"

namespace quorlist {

// "node 1: Error 53 at pgm-ctr: 10: it stopped while opening the configuration file; error 53
// means a file that is only read does not exist: ..."
std::string runErrorLine(std::string_view node, const RunError& error);

// "node 1: Error 53 at pgm-ctr: 22: " and then `advice` (what the error means for this node, as
// the check says it); runErrorLine's general words where `advice` is empty.
std::string runErrorLine(std::string_view node, const RunError& error, const std::string& advice);

}  // namespace quorlist
