// A board's node in a MemoryFileSystem, for the tests of the check: CALL1.CFG naming CALLERS.LOG,
// BULLETIN.TXT and HEADER.TXT, a log of two calls and a header of one line, so that a run over
// it ends normally with nothing to warn of; a test then spoils one thing.
#pragma once

#include <string>

#include "testing/memory_file_system.h"

namespace quorlist::testing {

// The five items, each on its line ended by CR LF.
std::string configurationText(const std::string& callerLogPath, const std::string& bulletinPath,
                              const std::string& headerPath, const std::string& maxEntries = "10",
                              const std::string& trailingBlankLines = "2");

// Adds the ordinary node to `files`.
void addOrdinaryNode(MemoryFileSystem& files);

}  // namespace quorlist::testing
