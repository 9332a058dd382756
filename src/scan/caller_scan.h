// The backward walk over the caller log that recognises caller entries, passes over sysop,
// denied and nameless logons, and lists every other call on the screen and in the bulletin.
#pragma once

#include <cstdint>

#include "output/bulletin_writer.h"
#include "output/screen.h"
#include "scan/caller_log.h"

namespace quorlist {

void scanCallerLog(CallerLog& log, std::int64_t recordCount, float maxEntries, Screen& screen,
                   BulletinWriter& bulletin);

}  // namespace quorlist
