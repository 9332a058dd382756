// The ASCII letters as DOS and the board take them, whatever the locale: a to z upper-cased,
// every other byte (above 127 included) left as it is, and names compared without regard to
// that case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorlist {

constexpr char upperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string upperAsciiOf(std::string_view s) {
  std::string upper(s);
  for (char& c : upper)
    c = upperAscii(c);
  return upper;
}

// True when `a` and `b` differ at most in the case of ASCII letters.
constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  }
  return true;
}

}  // namespace quorlist
