/*
 * Fills the settings in one forward pass over the file: the loop counts the items, and the switch
 * gives each number its field, its kind of read and the position a failure reports. Items are
 * known only by their order, so an extra comma shifts those after it.
 */
#include "run/configuration.h"

namespace quorlist {

void readConfigurationItem(TextItemReader& reader, int itemNumber, RunSettings& settings) {
  // Any other number reads nothing and leaves the settings unchanged.
  switch (itemNumber) {
    case CALLER_LOG_PATH_ITEM:
      settings.callerLogPath = reader.readTextItem(Position::READ_CALLER_LOG_PATH);
      break;
    case BULLETIN_PATH_ITEM:
      settings.bulletinPath = reader.readTextItem(Position::READ_BULLETIN_PATH);
      break;
    case HEADER_PATH_ITEM:
      settings.headerPath = reader.readTextItem(Position::READ_HEADER_PATH);
      break;
    case MAX_ENTRIES_ITEM:
      settings.maxEntries = reader.readNumberItem(Position::READ_MAX_ENTRIES);
      break;
    case TRAILING_BLANK_LINES_ITEM:
      settings.trailingBlankLines = reader.readNumberItem(Position::READ_TRAILING_BLANK_LINES);
      break;
  }
}

RunSettings readConfiguration(FileAccess& files, const text& configFileName) {
  TextItemReader reader = files.openTextInput(configFileName, Position::OPEN_CONFIGURATION);
  RunSettings settings;
  for (int item = 1; item <= CONFIGURATION_ITEMS; ++item)
    readConfigurationItem(reader, item, settings);
  files.closeAllFiles();
  return settings;
}

}  // namespace quorlist
