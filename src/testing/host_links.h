// Symbolic links on the machine's own file system, for tests that give the run's opens links to
// follow.
#pragma once

#include <string>

namespace quorlist::testing {

// Makes a symbolic link at `path` that holds `target`. False where the tests make no links: on
// Windows, whose file system the run reads without looking at links.
bool makeSymbolicLink(const std::string& target, const std::string& path);

}  // namespace quorlist::testing
