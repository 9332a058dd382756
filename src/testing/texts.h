// Texts in tests: any bytes as a text, and a text's bytes as a string for comparisons and
// failure messages.
#pragma once

#include <string>
#include <string_view>

#include "text/text.h"

namespace quorlist::testing {

// Run error 15 when `bytes` is longer than a text can hold, as text::fromBytes.
inline text textOf(std::string_view bytes) {
  return text::fromBytes(bytes);
}

inline std::string bytesOf(const text& s) {
  return std::string(s.bytes());
}

// Bytes shown so that a failure report stays one readable block: printable ASCII as it is,
// everything else (and the backslash) as \xNN.
std::string showBytes(std::string_view bytes);

}  // namespace quorlist::testing
