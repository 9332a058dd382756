// The program's own screens. Entry rows run from FIRST_ENTRY_ROW down to the last row; once the
// listing reaches past it, every further line and notice goes to the last row, so the newest
// line is always the one on screen and the screen never stops a run.
#include "output/console_display.h"

#include <algorithm>
#include <string>

#include "core/counting.h"
#include "core/version.h"

namespace quorlist {

// The banner's first row must fit a 40-column screen: "Last Callers File. " + credit + ". v"
// + VERSION is 26 characters plus the credit.
const text BANNER_CREDIT = "Quorlist";
const text SCREEN_ADVERT = "Listing the newest callers first.";

namespace {

void goToEntryRow(Screen& screen, double listedCount) {
  // Clamped while still a real number, so that no count can make the row a run error.
  double row = std::min(FIRST_ENTRY_ROW + listedCount, static_cast<double>(SCREEN_ROWS));
  screen.setCursor(roundToCount(row, Position::ENTRY_ROW), 1);
}

}  // namespace

void showBanner(Screen& screen) {
  screen.clearScreen();
  screen.writeText(joinText(joinText("Last Callers File. ", BANNER_CREDIT), ". v").bytes());
  screen.writeText(VERSION);
  screen.endLine();
  screen.writeText(SCREEN_ADVERT.bytes());
  screen.endLine();
}

void showDroppedCarrier(Screen& screen, std::string_view droppedName, double listedCount) {
  goToEntryRow(screen, listedCount);
  screen.writeText(droppedName);
  screen.writeText(" dropped carrier");
  screen.endLine();
}

void showEntryLine(Screen& screen, std::string_view entryLine, double listedCount) {
  goToEntryRow(screen, listedCount);
  screen.writeText(entryLine);
  screen.endLine();
}

void showErrorReport(Screen& screen, const RunError& error) {
  screen.endLine();
  screen.writeText(errorReportText(error));
}

std::string errorReportText(const RunError& error) {
  return "Error " + std::to_string(error.errorNumber) +
         " at pgm-ctr: " + std::to_string(error.positionNumber);
}

}  // namespace quorlist
