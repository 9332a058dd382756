#include "run/configuration.h"

namespace quorlist {

void readConfigurationItem(TextItemReader& reader, int itemNumber, RunSettings& settings) {
  switch (itemNumber) {
    case 1:
      settings.callerLogPath = reader.readTextItem(Position::READ_CALLER_LOG_PATH);
      break;
    case 2:
      settings.bulletinPath = reader.readTextItem(Position::READ_BULLETIN_PATH);
      break;
    case 3:
      settings.headerPath = reader.readTextItem(Position::READ_HEADER_PATH);
      break;
    case 4:
      settings.maxEntries = reader.readNumberItem(Position::READ_MAX_ENTRIES);
      break;
    case 5:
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
