// The program's version, shown in the banner and written into the bulletin's trailer.
#pragma once

namespace quorlist {

// Four characters, exactly as the banner shows them and the trailer writes them.
inline constexpr const char* VERSION = "0831";

}  // namespace quorlist
