// Not yet built: a placeholder so the tree links while number conversion is written.
#include "files/number_item.h"

namespace quorlist {

float convertNumberItem(std::string_view, Position) {
  return 0.0F;
}

}  // namespace quorlist
