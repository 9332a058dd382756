/*
 * Throws the error by value, its position as a plain number.
 */
#include "run/run_error.h"

namespace quorlist {

void raiseRunError(int errorNumber, Position where) {
  throw RunError{errorNumber, static_cast<int>(where)};
}

}  // namespace quorlist
