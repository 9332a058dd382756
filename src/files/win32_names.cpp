#include "files/win32_names.h"

#include <windows.h>

#include <vector>

namespace quorlist {

namespace {

constexpr std::wstring_view DEVICE_PREFIX = L"\\\\.\\";

wchar_t upperAscii(wchar_t c) {
  return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 32) : c;
}

// True when `name`, as written after the device prefix, begins with `start` ("PIPE\\"),
// without regard to ASCII case.
bool beginsWith(std::wstring_view name, std::wstring_view start) {
  if (name.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    if (upperAscii(name[i]) != start[i]) return false;
  }
  return true;
}

// What follows the device prefix names a device when it is one name (NUL, COM1, CONIN$, a
// volume such as C:) or a pipe or mail slot; a path below anything else ("C:\\BBS\\LOG.DAT",
// "UNC\\SERVER\\SHARE\\LOG.DAT", a volume's name and a path) is a file's path, which the
// system opens as it opens that file by its usual name.
bool isDeviceName(std::wstring_view name) {
  return name.find(L'\\') == std::wstring_view::npos || beginsWith(name, L"PIPE\\") ||
         beginsWith(name, L"MAILSLOT\\");
}

}  // namespace

std::wstring fullPathOf(const std::wstring& path) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length == 0) return path;
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(length);
  }
}

std::optional<std::wstring> deviceOf(const std::wstring& path) {
  std::wstring full = fullPathOf(path);
  if (full.size() <= DEVICE_PREFIX.size() || !full.starts_with(DEVICE_PREFIX)) return std::nullopt;
  std::wstring name = full.substr(DEVICE_PREFIX.size());
  if (!isDeviceName(name)) return std::nullopt;
  return name;
}

bool isConsoleName(const std::wstring& device) {
  for (const wchar_t* name : {L"CON", L"CONIN$", L"CONOUT$"}) {
    if (isSameNameIgnoringCase(device, name)) return true;
  }
  return false;
}

// The console's names reach the console through the system's own handling of these names,
// whether or not the device namespace lists them.
std::wstring deviceOpenName(const std::wstring& device) {
  return isConsoleName(device) ? device : std::wstring(DEVICE_PREFIX) + device;
}

bool isConsoleInput(const std::wstring& device) {
  return isSameNameIgnoringCase(device, L"CONIN$");
}

bool isPipeName(const std::wstring& device) {
  return beginsWith(device, L"PIPE\\");
}

bool isNullDevice(const std::wstring& device) {
  return isSameNameIgnoringCase(device, L"NUL");
}

// The console is there whether or not the device namespace lists its names.
bool isDeviceThere(const std::wstring& device) {
  if (device.find(L'\\') != std::wstring::npos || isConsoleName(device)) return true;
  wchar_t target[MAX_PATH];
  if (::QueryDosDeviceW(device.c_str(), target, MAX_PATH) != 0) return true;
  return ::GetLastError() != ERROR_FILE_NOT_FOUND;
}

bool isSameNameIgnoringCase(std::wstring_view first, std::wstring_view second) {
  return ::CompareStringOrdinal(first.data(), static_cast<int>(first.size()), second.data(),
                                static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace quorlist
