/*
 * Sets up real Windows conditions for tests: a file held open with chosen access and sharing, a
 * port name that exists for a while, and drive and port names that are free.
 */
#include "testing/win32_machine.h"

#include <filesystem>

namespace quorlist::testing {

namespace {

constexpr const wchar_t* PORT_NAME = L"COM7";
constexpr const wchar_t* PORT_TARGET = L"\\Device\\Null";

}  // namespace

// OPEN_ALWAYS creates the file if it is missing; a failed open leaves INVALID_HANDLE_VALUE.
Holder::Holder(const std::string& path, DWORD access, DWORD sharing)
    : handle_(::CreateFileW(std::filesystem::path(path).c_str(), access, sharing, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {}

void Holder::release() {
  if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  // Resetting the handle keeps a second release from closing it again.
  handle_ = INVALID_HANDLE_VALUE;
}

void Holder::append(const std::string& bytes) {
  ::SetFilePointer(handle_, 0, nullptr, FILE_END);
  DWORD written = 0;
  ::WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

PortThere::PortThere()
    : defined_(::DefineDosDeviceW(DDD_RAW_TARGET_PATH, PORT_NAME, PORT_TARGET)) {}

PortThere::~PortThere() {
  // Only a definition made here is taken back, and the exact match on the target spares other
  // definitions of the name.
  if (!defined_) return;
  ::DefineDosDeviceW(DDD_RAW_TARGET_PATH | DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE,
                     PORT_NAME, PORT_TARGET);
}

std::string missingDrive() {
  const DWORD drives = ::GetLogicalDrives();
  for (char letter = 'Z'; letter >= 'D'; --letter) {
    // Bit 0 stands for A, so Z is bit 25; the search stops at D, and an empty string means no
    // letter is free.
    if ((drives & (1u << (letter - 'A'))) == 0) return std::string(1, letter) + ":";
  }
  return "";
}

std::string missingPort() {
  wchar_t target[MAX_PATH];
  for (int number = 9; number >= 1; --number) {
    const std::wstring name = L"COM" + std::to_wstring(number);
    // A result of 0 is taken to mean that the name is undefined.
    if (::QueryDosDeviceW(name.c_str(), target, MAX_PATH) == 0) {
      return "COM" + std::to_string(number);
    }
  }
  return "";
}

}  // namespace quorlist::testing
