/*
 * Turns the two enumerators into the plain ints that a RunError carries, then throws it.
 */
#include "core/run_error.h"

namespace quorlist {

void raiseRunError(ErrorNumber number, Position where) {
  throw RunError{static_cast<int>(number), static_cast<int>(where)};
}

}  // namespace quorlist
