// Not yet built: a placeholder so the tree links while the failure table is written.
#include "files/system_errors.h"

namespace quorlist {

int errorNumberForSystemError(int) {
  return ACCESS_REFUSED;
}
void raiseSystemError(int systemError, Position where) {
  raiseRunError(errorNumberForSystemError(systemError), where);
}

}  // namespace quorlist
