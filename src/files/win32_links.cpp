#include "files/win32_links.h"

#include <windows.h>

#include <winioctl.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace quorlist {

namespace {

constexpr std::uint32_t SYMBOLIC_LINK_TAG = 0xA000000C;  // IO_REPARSE_TAG_SYMLINK
constexpr std::uint32_t JUNCTION_TAG = 0xA0000003;       // IO_REPARSE_TAG_MOUNT_POINT
constexpr std::size_t HEADER_SIZE = 8;  // tag, length of the data, two bytes reserved
constexpr std::size_t MOST_REPARSE_DATA = 16 * 1024;

template <typename Number>
bool readNumber(std::string_view data, std::size_t offset, Number& number) {
  if (offset + sizeof number > data.size()) return false;
  std::memcpy(&number, data.data() + offset, sizeof number);
  return true;
}

// The name of `length` bytes at `offset` in the names that start at `names`.
std::optional<std::wstring> nameAt(std::string_view data, std::size_t names, std::uint16_t offset,
                                   std::uint16_t length) {
  const std::size_t start = names + offset;
  if (length % 2 != 0 || start + length > data.size()) return std::nullopt;
  std::wstring name(length / 2, L'\0');
  std::memcpy(name.data(), data.data() + start, length);
  return name;
}

std::wstring withoutSystemPrefix(std::wstring name) {
  constexpr std::wstring_view SYSTEM_PREFIX = L"\\??\\";
  if (name.starts_with(SYSTEM_PREFIX)) name.erase(0, SYSTEM_PREFIX.size());
  return name;
}

}  // namespace

std::optional<std::wstring> linkTargetOf(std::string_view reparseData) {
  std::uint32_t tag = 0;
  if (!readNumber(reparseData, 0, tag) || (tag != SYMBOLIC_LINK_TAG && tag != JUNCTION_TAG)) {
    return std::nullopt;
  }
  // Four numbers give the offset and length of the system's name and of the name for people;
  // a symbolic link has its flags after them (whether it is relative, which its name tells
  // too), then both have the names.
  std::uint16_t places[4];
  for (std::size_t i = 0; i < 4; ++i) {
    if (!readNumber(reparseData, HEADER_SIZE + 2 * i, places[i])) return std::nullopt;
  }
  std::size_t names = HEADER_SIZE + sizeof places;
  if (tag == SYMBOLIC_LINK_TAG) names += sizeof(std::uint32_t);
  std::optional<std::wstring> systemName = nameAt(reparseData, names, places[0], places[1]);
  std::optional<std::wstring> shownName = nameAt(reparseData, names, places[2], places[3]);
  if (!systemName || !shownName) return std::nullopt;
  std::wstring target = shownName->empty() ? withoutSystemPrefix(*systemName) : *shownName;
  if (target.empty()) return std::nullopt;
  return target;
}

// The link is opened as itself, for no access, so that nothing it leads to is touched.
std::optional<std::wstring> readLinkAt(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return std::nullopt;
  }
  HANDLE link = ::CreateFileW(
      path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (link == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<char> data(MOST_REPARSE_DATA);
  DWORD size = 0;
  const bool read = ::DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                                      static_cast<DWORD>(data.size()), &size, nullptr);
  ::CloseHandle(link);
  if (!read) return std::nullopt;
  return linkTargetOf(std::string_view(data.data(), size));
}

}  // namespace quorlist
