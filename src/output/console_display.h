// The program's own screens, built from the screen model: the banner, the entry rows and the
// dropped-carrier notice.
#pragma once

#include "output/screen.h"
#include "text/text.h"

namespace quorlist {

extern const text BANNER_CREDIT;
extern const text SCREEN_ADVERT;

// Clears the screen and shows the two banner rows.
void showBanner(Screen& screen);
// `droppedName` and " dropped carrier" on row FIRST_ENTRY_ROW + listedCount, then a line end.
void showDroppedCarrier(Screen& screen, const text& droppedName, double listedCount);
// The entry line on row FIRST_ENTRY_ROW + listedCount, then a line end.
void showEntryLine(Screen& screen, const text& entryLine, double listedCount);

}  // namespace quorlist
