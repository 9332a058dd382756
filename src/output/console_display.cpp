// Not yet built: a placeholder so the tree links while the screens are written.
#include "output/console_display.h"

namespace quorlist {

const text BANNER_CREDIT = "";
const text SCREEN_ADVERT = "";
void showBanner(Screen&) {}
void showDroppedCarrier(Screen&, const text&, double) {}
void showEntryLine(Screen&, const text&, double) {}

}  // namespace quorlist
