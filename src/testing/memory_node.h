// A board's node in a MemoryFileSystem, for the tests of the check: CALL1.CFG naming CALLERS.LOG,
// BULLETIN.TXT and HEADER.TXT, a log of two calls and a header of one line, so that a run over
// it ends normally with nothing to warn of; a test then spoils one thing.
#pragma once

#include <string>

#include "diagnosis/write_overlay.h"
#include "testing/memory_file_system.h"

namespace quorlist::testing {

// The five items, each on its line ended by CR LF.
std::string configurationText(const std::string& callerLogPath, const std::string& bulletinPath,
                              const std::string& headerPath, const std::string& maxEntries = "10",
                              const std::string& trailingBlankLines = "2");

// Adds the ordinary node to `files`.
void addOrdinaryNode(MemoryFileSystem& files);

// The ordinary node in files of its own, with a write probe that allows every write, as the
// check's tests look at it; `configure` gives it another configuration file.
struct MemoryNode {
  MemoryFileSystem files;
  AllowingWriteProbe probe;
  MemoryNode() { addOrdinaryNode(files); }
  void configure(const std::string& log, const std::string& bulletin, const std::string& header,
                 const std::string& maxEntries = "10") {
    files.addFile("CALL1.CFG", configurationText(log, bulletin, header, maxEntries));
  }
};

}  // namespace quorlist::testing
