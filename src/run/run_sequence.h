// The spine of a run: the node argument, the phases in their fixed order, and the error stop.
#pragma once

#include <string>
#include <vector>

#include "files/file_system.h"
#include "output/screen.h"
#include "text/text.h"

namespace quorlist {

// The program's arguments joined with single spaces, leading spaces (code 32 only) removed.
text takeNodeArgument(const std::vector<std::string>& arguments);

// One whole run. Every ending, the error stop included, returns normally; the program then
// exits with status 0.
void runQuorlist(const std::vector<std::string>& arguments, FileSystem& fileSystem, Screen& screen);

}  // namespace quorlist
