#include "run/configuration.h"

namespace quorlist {

RunSettings readConfiguration(FileAccess& files, const text& configFileName) {
  TextItemReader reader = files.openTextInput(configFileName, Position::OPEN_CONFIGURATION);
  RunSettings settings;
  settings.callerLogPath = reader.readTextItem(Position::READ_CALLER_LOG_PATH);
  settings.bulletinPath = reader.readTextItem(Position::READ_BULLETIN_PATH);
  settings.headerPath = reader.readTextItem(Position::READ_HEADER_PATH);
  settings.maxEntries = reader.readNumberItem(Position::READ_MAX_ENTRIES);
  settings.trailingBlankLines = reader.readNumberItem(Position::READ_TRAILING_BLANK_LINES);
  files.closeAllFiles();
  return settings;
}

}  // namespace quorlist
