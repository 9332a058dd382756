/*
 * Makes bytes readable; the backslash is escaped too, so a \x in the result can only come from an
 * escaped byte.
 */
#include "testing/texts.h"

#include <cstdio>

namespace quorlist::testing {

std::string showBytes(std::string_view bytes) {
  std::string shown;
  // Unsigned bytes keep 0xFF printing as \xFF, not as a sign-extended negative number.
  for (unsigned char byte : bytes) {
    if (byte >= 32 && byte < 127 && byte != '\\') {
      shown += static_cast<char>(byte);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    }
  }
  return shown;
}

}  // namespace quorlist::testing
