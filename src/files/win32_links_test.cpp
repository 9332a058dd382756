// What a link holds, read from its reparse point as the system hands it over.
#include "files/win32_links.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace quorlist {
namespace {

// Copies the number's bytes as they lie in memory, so on little-endian Windows the first `size`
// bytes are its low ones: 36 put in two bytes gives 24 00 in hex. `size` must not exceed 4.
void putNumber(std::string& data, std::uint32_t number, std::size_t size) {
  char bytes[4];
  std::memcpy(bytes, &number, sizeof bytes);
  data.append(bytes, size);
}

// Two bytes a character, the width of wchar_t on Windows, and no terminator.
void putName(std::string& data, const std::wstring& name) {
  data.append(reinterpret_cast<const char*>(name.data()), name.size() * 2);
}

// A reparse point: the tag, the system's name and the name for people, with the flags a symbolic
// link has.
std::string reparseData(std::uint32_t tag, const std::wstring& systemName,
                        const std::wstring& shownName) {
  const bool symbolicLink = tag == 0xA000000C;
  std::string names;
  putName(names, systemName);
  putName(names, shownName);
  std::string data;
  putNumber(data, tag, 4);
  // The length counts what follows the 8-byte header: the four places, any flags and the names.
  putNumber(data, static_cast<std::uint32_t>(8 + (symbolicLink ? 4 : 0) + names.size()), 2);
  putNumber(data, 0, 2);
  // Offsets count in bytes from the start of the names, so the second name begins where the first
  // ends. For `link` below the four places are 0, 36, 36, 28.
  putNumber(data, 0, 2);
  putNumber(data, static_cast<std::uint32_t>(systemName.size() * 2), 2);
  putNumber(data, static_cast<std::uint32_t>(systemName.size() * 2), 2);
  putNumber(data, static_cast<std::uint32_t>(shownName.size() * 2), 2);
  // linkTargetOf skips the flags' value, but without these four bytes it would look for the names
  // too far on.
  if (symbolicLink) putNumber(data, shownName.find(L':') == std::wstring::npos ? 1 : 0, 4);
  return data + names;
}

TEST(Win32LinksTest, TheTargetIsTheNameForPeopleElseTheSystemsOwn) {
  struct Case {
    const char* what;
    std::string data;
    std::optional<std::wstring> target;
  };
  const std::string link = reparseData(0xA000000C, L"\\??\\C:\\BBS\\NEW.LOG", L"C:\\BBS\\NEW.LOG");
  // The cut link has 82 bytes, while its second name runs from 56 to 84, so nameAt refuses it.
  const Case cases[] = {
      {"a link to a full path", link, L"C:\\BBS\\NEW.LOG"},
      {"a relative link", reparseData(0xA000000C, L"..\\LOGS\\NEW.LOG", L"..\\LOGS\\NEW.LOG"),
       L"..\\LOGS\\NEW.LOG"},
      {"a junction without a name for people", reparseData(0xA0000003, L"\\??\\D:\\BOARD", L""),
       L"D:\\BOARD"},
      {"another kind of reparse point", reparseData(0x80000017, L"\\??\\C:\\X", L"C:\\X"),
       std::nullopt},
      {"data cut short", link.substr(0, link.size() - 2), std::nullopt},
      {"no data", std::string(), std::nullopt},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(linkTargetOf(row.data), row.target);
  }
}

}  // namespace
}  // namespace quorlist
