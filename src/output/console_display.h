// The program's own screens, built from the screen model: the banner, the entry rows, the
// dropped-carrier notice and the error stop's report.
#pragma once

#include <string>
#include <string_view>

#include "core/run_error.h"
#include "output/screen.h"
#include "text/text.h"

namespace quorlist {

extern const text BANNER_CREDIT;
extern const text SCREEN_ADVERT;

// Clears the screen and shows the two banner rows.
void showBanner(Screen& screen);
// `droppedName` and " dropped carrier" on row FIRST_ENTRY_ROW + listedCount, then a line end.
void showDroppedCarrier(Screen& screen, std::string_view droppedName, double listedCount);
// The entry line on row FIRST_ENTRY_ROW + listedCount, then a line end.
void showEntryLine(Screen& screen, std::string_view entryLine, double listedCount);
// Ends the line, then writes "Error n at pgm-ctr: p" with no line end after it, so the report
// stands on the row below whatever the run showed last.
void showErrorReport(Screen& screen, const RunError& error);
// The report's text alone: "Error n at pgm-ctr: p".
std::string errorReportText(const RunError& error);

}  // namespace quorlist
