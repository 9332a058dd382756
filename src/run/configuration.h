// The node's configuration file: three paths and two numbers, taken by their place alone. One
// table says what each item is; the run reads by it, and the companions name the items by it.
#pragma once

#include <optional>

#include "core/run_error.h"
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

// What an item holds: the path of a file the run opens (a text item), or a number (a number
// item).
enum class ItemHolds { PATH, NUMBER };

// One item of the configuration file.
struct ConfigurationItemRow {
  int number;           // its place in the file, 1 to CONFIGURATION_ITEMS
  const char* setting;  // the words the sysop knows it by: "the caller log's path", "maxEntries"
  ItemHolds holds;
  Position read;  // where reading it stops a run
  // For a path: the file it names ("the caller log") and where opening that file stops a run.
  const char* file;
  std::optional<Position> open;
  // Where the run keeps it: a path in a text, a number in a float.
  text RunSettings::*path;
  float RunSettings::*value;
};

inline constexpr ConfigurationItemRow CONFIGURATION_ITEM_ROWS[CONFIGURATION_ITEMS] = {
    {CALLER_LOG_PATH_ITEM, "the caller log's path", ItemHolds::PATH, Position::READ_CALLER_LOG_PATH,
     "the caller log", Position::OPEN_CALLER_LOG, &RunSettings::callerLogPath, nullptr},
    {BULLETIN_PATH_ITEM, "the bulletin's path", ItemHolds::PATH, Position::READ_BULLETIN_PATH,
     "the bulletin", Position::OPEN_BULLETIN, &RunSettings::bulletinPath, nullptr},
    {HEADER_PATH_ITEM, "the header file's path", ItemHolds::PATH, Position::READ_HEADER_PATH,
     "the header file", Position::OPEN_HEADER, &RunSettings::headerPath, nullptr},
    {MAX_ENTRIES_ITEM, "maxEntries", ItemHolds::NUMBER, Position::READ_MAX_ENTRIES, nullptr,
     std::nullopt, nullptr, &RunSettings::maxEntries},
    {TRAILING_BLANK_LINES_ITEM, "trailingBlankLines", ItemHolds::NUMBER,
     Position::READ_TRAILING_BLANK_LINES, nullptr, std::nullopt, nullptr,
     &RunSettings::trailingBlankLines},
};

// The row of item `itemNumber`, 1 to CONFIGURATION_ITEMS.
const ConfigurationItemRow& configurationItem(int itemNumber);
// The item whose reading or whose file's opening `positionNumber` is; none for any other.
const ConfigurationItemRow* itemAtPosition(int positionNumber);

// Reads item `itemNumber` (1 to CONFIGURATION_ITEMS) at the reader's position into its place in
// `settings`: items 1 to 3 as text items, 4 and 5 as number items, each with its own position
// number. The items must be read in order.
void readConfigurationItem(TextItemReader& reader, int itemNumber, RunSettings& settings);

// Reads the five items in order; when it returns, no file of the run is open.
RunSettings readConfiguration(FileAccess& files, const text& configFileName);

}  // namespace quorlist
