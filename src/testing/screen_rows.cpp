/*
 * Cuts the padding off a row by searching backwards for its last byte that is no space.
 */
#include "testing/screen_rows.h"

namespace quorlist::testing {

std::string withoutTrailingSpaces(std::string_view bytes) {
  std::size_t last = bytes.find_last_not_of(' ');
  // In "AB  " the last such byte is at 1, so two bytes are kept; an empty or all-space row gives
  // npos and an empty string.
  return std::string(last == std::string_view::npos ? std::string_view()
                                                    : bytes.substr(0, last + 1));
}

std::string trimmedRow(const Screen& screen, int row) {
  return withoutTrailingSpaces(screen.rowBytes(row));
}

}  // namespace quorlist::testing
