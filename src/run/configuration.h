// The node's configuration file: three paths and two numbers, taken by their place alone.
#pragma once

#include "files/file_access.h"
#include "text/text.h"

namespace quorlist {

struct RunSettings {
  text callerLogPath;
  text bulletinPath;
  text headerPath;
  float maxEntries = 0;
  float trailingBlankLines = 0;
};

// Reads the five items in order; when it returns, no file of the run is open.
RunSettings readConfiguration(FileAccess& files, const text& configFileName);

}  // namespace quorlist
