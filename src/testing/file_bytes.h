// A real file's bytes, read whole, for tests that look at what a run left on the disk.
#pragma once

#include <string>

namespace quorlist::testing {

// Every byte of the file at `path`; empty when it cannot be opened (it does not exist).
std::string readFileBytes(const std::string& path);

}  // namespace quorlist::testing
