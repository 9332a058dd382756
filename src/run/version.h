// The program's version, shown in the banner and written into the bulletin's trailer.
#pragma once

#include "text/text.h"

namespace quorlist {

inline const text VERSION = "0831";

}  // namespace quorlist
