/*
 * Fills the run's settings by walking the item table in file order: a row names the member that
 * takes the value and the position number its reading is given. The same table answers lookups by
 * item number or back from a position number.
 */
#include "run/configuration.h"

namespace quorlist {

namespace {

constexpr bool rowsStandInTheirPlaces() {
  for (int i = 0; i < CONFIGURATION_ITEMS; ++i) {
    if (CONFIGURATION_ITEM_ROWS[i].number != i + 1) return false;
  }
  return true;
}
// configurationItem indexes by itemNumber - 1, so item 4 has to be the row at index 3.
static_assert(rowsStandInTheirPlaces(), "row n of the item table is item n");

}  // namespace

const ConfigurationItemRow& configurationItem(int itemNumber) {
  return CONFIGURATION_ITEM_ROWS[itemNumber - 1];
}

const ConfigurationItemRow* itemAtPosition(int positionNumber) {
  for (const ConfigurationItemRow& row : CONFIGURATION_ITEM_ROWS) {
    // Position 12 finds the bulletin's row by `read`, position 20 the same row by `open`; number
    // items have no `open`, hence the test before it is dereferenced.
    if (static_cast<int>(row.read) == positionNumber ||
        (row.open && static_cast<int>(*row.open) == positionNumber)) {
      return &row;
    }
  }
  return nullptr;
}

void readConfigurationItem(TextItemReader& reader, int itemNumber, RunSettings& settings) {
  const ConfigurationItemRow& row = configurationItem(itemNumber);
  if (row.holds == ItemHolds::PATH) {
    settings.*row.path = reader.readTextItem(row.read);
  } else {
    settings.*row.value = reader.readNumberItem(row.read);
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
