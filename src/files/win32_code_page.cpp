/*
 * Both conversions call the system twice, first to measure the result and then to fill a string of
 * exactly that size.
 */
#include "files/win32_code_page.h"

#include <windows.h>

namespace quorlist {

namespace {

constexpr UINT BOARD_CODE_PAGE = 437;

}  // namespace

std::wstring wideFromCodePage437(std::string_view bytes) {
  // The system call treats a length of zero as an error, so empty text is answered here.
  if (bytes.empty()) return std::wstring();
  const int size = static_cast<int>(bytes.size());
  // The explicit size means no terminator is counted: the three bytes of "BBS" give 3.
  const int length = ::MultiByteToWideChar(BOARD_CODE_PAGE, 0, bytes.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(BOARD_CODE_PAGE, 0, bytes.data(), size, wide.data(), length);
  return wide;
}

std::string codePage437FromWide(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  // Measured with the same flags as the filling call, so that the length fits.
  const int length = ::WideCharToMultiByte(BOARD_CODE_PAGE, WC_NO_BEST_FIT_CHARS, wide.data(), size,
                                           nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(BOARD_CODE_PAGE, WC_NO_BEST_FIT_CHARS, wide.data(), size, bytes.data(),
                        length, nullptr, nullptr);
  return bytes;
}

}  // namespace quorlist
