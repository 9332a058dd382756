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

inline constexpr int CONFIGURATION_ITEMS = 5;

// The items by their place in the file.
enum ConfigurationItem : int {
  CALLER_LOG_PATH_ITEM = 1,
  BULLETIN_PATH_ITEM,
  HEADER_PATH_ITEM,
  MAX_ENTRIES_ITEM,
  TRAILING_BLANK_LINES_ITEM,
};

// Reads item `itemNumber` (1 to CONFIGURATION_ITEMS) at the reader's position into its place in
// `settings`: items 1 to 3 as text items, 4 and 5 as number items, each with its own position
// number. The items must be read in order.
void readConfigurationItem(TextItemReader& reader, int itemNumber, RunSettings& settings);

// Reads the five items in order; when it returns, no file of the run is open.
RunSettings readConfiguration(FileAccess& files, const text& configFileName);

}  // namespace quorlist
