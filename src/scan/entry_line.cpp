// Not yet built: a placeholder so the tree links while the layout is written.
#include "scan/entry_line.h"

namespace quorlist {

text layoutEntryLine(const text&, int, const text& callerName, bool) {
  return callerName;
}

}  // namespace quorlist
