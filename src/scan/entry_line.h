// One listed call as a fixed-column line: name in columns 1 to 25, logon time in 26 to 33, the
// city from column 37, and from column 61 the speed or "DROPPED CARRIER!".
#pragma once

#include "text/text.h"

namespace quorlist {

text layoutEntryLine(const text& entryText, int onAtPos, const text& callerName,
                     bool carrierDropped);

}  // namespace quorlist
