// Not yet built: a placeholder so the tree links while the scan is written.
#include "scan/caller_scan.h"

namespace quorlist {

void scanCallerLog(CallerLog&, std::int64_t, float, Screen&, BulletinWriter&) {}

}  // namespace quorlist
