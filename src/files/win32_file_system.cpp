// The machine's own files through the Win32 interface. Every file is opened shared for reading,
// writing and deletion, so the board on this node or another may keep the caller log open and
// append to it while the run reads it, and may read the bulletin while the run writes it. Paths
// are the board's own: code page 437 bytes, turned into UTF-16 and handed to the system as they
// stand, drive letters, backslashes and case included (a drive letter whose folder is set lands
// there first, as files/path_resolution.h says). A device is read only when it is NUL,
// which reads as an empty file; any other (the console, a port) would wait for input or take
// a caller's line, so it is refused without being opened. Every failure is handed back as its
// GetLastError value.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "files/drive_letters.h"
#include "files/file_system.h"
#include "files/win32_code_page.h"
#include "files/win32_error_codes.h"
#include "files/win32_links.h"
#include "files/win32_names.h"
#include "files/win32_write_lock.h"

namespace quorlist {

namespace {

constexpr DWORD SHARE_EVERYTHING = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

SystemAnswer lastFailure() {
  return SystemAnswer::failure(static_cast<int>(::GetLastError()));
}

// A name holding a NUL byte cannot be handed to the system whole; it is refused rather than
// cut, so that no other file than the one named is ever touched.
bool isUsableName(const std::string& path) {
  return path.find('\0') == std::string::npos;
}

struct OpenRequest {
  DWORD access;
  DWORD disposition;
};

OpenRequest openRequest(OpenMode mode) {
  switch (mode) {
    case OpenMode::READ_EXISTING:
      return {GENERIC_READ, OPEN_EXISTING};
    case OpenMode::WRITE_CREATE:
      return {GENERIC_WRITE, OPEN_ALWAYS};
    case OpenMode::READ_CREATE:
      return {GENERIC_READ, OPEN_ALWAYS};
  }
  return {GENERIC_READ, OPEN_EXISTING};
}

constexpr std::chrono::milliseconds RETRY_INTERVAL{10};

// Sleeps until the next try, at most until `deadline`; false when the deadline has passed.
bool waitBeforeRetry(std::chrono::steady_clock::time_point deadline) {
  const auto now = std::chrono::steady_clock::now();
  if (now >= deadline) return false;
  std::this_thread::sleep_for(
      std::min<std::chrono::steady_clock::duration>(RETRY_INTERVAL, deadline - now));
  return true;
}

// The drive that `wide` names at its start ("C:"), as a root the system can be asked about.
bool driveRootOf(const std::wstring& wide, std::wstring& root) {
  if (wide.size() < 2 || wide[1] != L':') return false;
  wchar_t letter = wide[0];
  if (!((letter >= L'A' && letter <= L'Z') || (letter >= L'a' && letter <= L'z'))) return false;
  root = std::wstring{letter, L':', L'\\'};
  return true;
}

// Windows answers a path on a drive that does not exist as a missing file or directory, and a
// directory opened as a file as a refused access; the run tells the sysop which it was.
DWORD refinedOpenError(DWORD error, const std::wstring& wide) {
  if (error == ERROR_ACCESS_DENIED) {
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    bool directory =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return directory ? DIRECTORY_NOT_SUPPORTED : error;
  }
  if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return error;
  std::wstring root;
  if (!driveRootOf(wide, root)) return error;
  return ::GetDriveTypeW(root.c_str()) == DRIVE_NO_ROOT_DIR ? ERROR_INVALID_DRIVE : error;
}

// The failure of an open of `wide` that the system has just refused.
SystemAnswer openFailure(const std::wstring& wide) {
  return SystemAnswer::failure(static_cast<int>(refinedOpenError(::GetLastError(), wide)));
}

bool isReading(OpenMode mode) {
  return mode != OpenMode::WRITE_CREATE;
}

// Zero, or the error with which the device `device` is refused for `mode` before any open.
DWORD deviceRefusal(const std::wstring& device, OpenMode mode) {
  if (!isDeviceThere(device)) return ERROR_DEV_NOT_EXIST;
  return isReading(mode) && !isNullDevice(device) ? DEVICE_NOT_READ : 0;
}

// The volume and number of the file or directory `wide` names; zero or the system's error.
// Opened for no access at all, so that neither a holder that shares nothing nor a directory
// stands in the way.
DWORD identify(const std::wstring& wide, FileIdentity& identity) {
  // A device is known by its name alone: a port opened, even for no access, can drop the line of
  // a modem that the board holds.
  if (deviceOf(wide)) return ERROR_FILE_NOT_FOUND;
  HANDLE handle = ::CreateFileW(wide.c_str(), 0, SHARE_EVERYTHING, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return refinedOpenError(::GetLastError(), wide);
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = ::GetFileInformationByHandle(handle, &information);
  const DWORD error = ::GetLastError();
  ::CloseHandle(handle);
  if (!known) return error;
  identity.volume = information.dwVolumeSerialNumber;
  identity.file = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
  return 0;
}

struct PlacedName {
  std::wstring directory;
  std::wstring name;
};

// A full path cut at its last separator, a drive's or share's root keeping it.
PlacedName placeOf(const std::wstring& full) {
  const std::size_t separator = full.find_last_of(L'\\');
  if (separator == std::wstring::npos) return PlacedName{L".", full};
  return PlacedName{full.substr(0, separator + 1), full.substr(separator + 1)};
}

// Two names the system has made full: one name, or one last name in one directory (which a
// link or a second spelling of a folder may reach).
bool isOneFileToBe(const std::wstring& first, const std::wstring& second) {
  if (isSameNameIgnoringCase(first, second)) return true;
  PlacedName a = placeOf(first);
  PlacedName b = placeOf(second);
  if (a.name.empty() || !isSameNameIgnoringCase(a.name, b.name)) return false;
  FileIdentity directoryA, directoryB;
  return identify(a.directory, directoryA) == 0 && identify(b.directory, directoryB) == 0 &&
         directoryA == directoryB;
}

// A variable of the process's environment, read in the system's own characters and handed on
// as code page 437 bytes, as every name of the board is.
std::optional<std::string> environmentVariable(const std::string& name) {
  const std::wstring wideName = wideFromCodePage437(name);
  const DWORD size = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD length = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
  value.resize(length < size ? length : 0);
  return codePage437FromWide(value);
}

bool isDirectory(const std::wstring& wide) {
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// How many directories below `folder` the current directory lies, by the full names the system
// makes of both; none when it lies outside.
std::optional<int> currentDirectoryDepth(const std::wstring& folder) {
  std::wstring inside = fullPathOf(folder);
  std::wstring current = fullPathOf(L".");
  while (inside.size() > 1 && inside.back() == L'\\')
    inside.pop_back();
  while (current.size() > 1 && current.back() == L'\\')
    current.pop_back();
  if (isSameNameIgnoringCase(current, inside)) return 0;
  inside += L'\\';
  if (current.size() <= inside.size() ||
      !isSameNameIgnoringCase(std::wstring_view(current).substr(0, inside.size()), inside)) {
    return std::nullopt;
  }
  const std::wstring_view below = std::wstring_view(current).substr(inside.size());
  return 1 + static_cast<int>(std::count(below.begin(), below.end(), L'\\'));
}

// The system's handles behind the small numbers the seam hands out.
class HandleTable {
 public:
  int add(HANDLE handle) {
    std::lock_guard<std::mutex> guard(mutex_);
    auto freeSlot = std::find(handles_.begin(), handles_.end(), INVALID_HANDLE_VALUE);
    if (freeSlot != handles_.end()) {
      *freeSlot = handle;
      return static_cast<int>(freeSlot - handles_.begin()) + FIRST_NUMBER;
    }
    handles_.push_back(handle);
    return static_cast<int>(handles_.size()) - 1 + FIRST_NUMBER;
  }

  HANDLE find(int number) {
    std::lock_guard<std::mutex> guard(mutex_);
    std::size_t slot = static_cast<std::size_t>(number - FIRST_NUMBER);
    return number >= FIRST_NUMBER && slot < handles_.size() ? handles_[slot] : INVALID_HANDLE_VALUE;
  }

  HANDLE remove(int number) {
    std::lock_guard<std::mutex> guard(mutex_);
    std::size_t slot = static_cast<std::size_t>(number - FIRST_NUMBER);
    if (number < FIRST_NUMBER || slot >= handles_.size()) return INVALID_HANDLE_VALUE;
    HANDLE handle = handles_[slot];
    handles_[slot] = INVALID_HANDLE_VALUE;
    return handle;
  }

 private:
  static constexpr int FIRST_NUMBER = 3;
  std::mutex mutex_;
  std::vector<HANDLE> handles_;
};

class Win32FileSystem : public BasicFileSystem {
 public:
  SystemAnswer openFile(const std::string& path, OpenMode mode) override {
    if (!isUsableName(path)) return SystemAnswer::failure(ERROR_INVALID_NAME);
    std::wstring wide = wideFromCodePage437(path);
    const std::optional<std::wstring> device = deviceOf(wide);
    if (device) {
      if (DWORD refusal = deviceRefusal(*device, mode)) return SystemAnswer::failure(refusal);
      wide = deviceOpenName(*device);
    }
    const OpenRequest request = openRequest(mode);
    HANDLE handle = ::CreateFileW(wide.c_str(), request.access, SHARE_EVERYTHING, nullptr,
                                  request.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return openFailure(wide);
    // A pipe or a device reached by another name than its own would wait for its data too; a
    // device that is a disk is a whole volume or drive, which no file of the run may be.
    const bool nullDevice = device && isNullDevice(*device);
    const bool disk = ::GetFileType(handle) == FILE_TYPE_DISK;
    if ((isReading(mode) && !disk && !nullDevice) || (device && disk)) {
      ::CloseHandle(handle);
      return SystemAnswer::failure(DEVICE_NOT_READ);
    }
    return SystemAnswer::success(handles_.add(handle));
  }

  // A viewer that shows the bulletin to a caller may hold it without sharing writes; it lets go
  // when the caller moves on, as another run lets go of its lock.
  SystemAnswer openFileWaiting(const std::string& path, OpenMode mode,
                               std::chrono::milliseconds patience) override {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
      SystemAnswer answer = openFile(path, mode);
      if (!answer.failed() || answer.error != ERROR_SHARING_VIOLATION) return answer;
      if (!waitBeforeRetry(deadline)) return answer;
    }
  }

  SystemAnswer readAt(int handle, std::uint64_t offset, char* buffer, std::size_t size) override {
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(offset);
    place.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD count = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
    if (!::ReadFile(handles_.find(handle), buffer, wanted, &count, &place)) {
      // A read that starts at or past the end of the file is a read of no bytes.
      if (::GetLastError() == ERROR_HANDLE_EOF) return SystemAnswer::success(0);
      return lastFailure();
    }
    return SystemAnswer::success(count);
  }

  SystemAnswer writeBytes(int handle, const char* data, std::size_t size) override {
    DWORD count = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
    if (!::WriteFile(handles_.find(handle), data, wanted, &count, nullptr)) return lastFailure();
    return SystemAnswer::success(count);
  }

  SystemAnswer fileLength(int handle) override {
    LARGE_INTEGER length{};
    if (!::GetFileSizeEx(handles_.find(handle), &length)) return lastFailure();
    return SystemAnswer::success(length.QuadPart);
  }

  void closeFile(int handle) override {
    HANDLE removed = handles_.remove(handle);
    if (removed != INVALID_HANDLE_VALUE) ::CloseHandle(removed);
  }

  SystemAnswer identifyFile(const std::string& path, FileIdentity& identity) override {
    if (!isUsableName(path)) return SystemAnswer::failure(ERROR_INVALID_NAME);
    const DWORD error = identify(wideFromCodePage437(path), identity);
    return error == 0 ? SystemAnswer::success(0) : SystemAnswer::failure(static_cast<int>(error));
  }

  // A device is no link, and is not asked: even a look at a port can drop a modem's line.
  SystemAnswer readLink(const std::string& path, std::string& target) override {
    if (!isUsableName(path)) return SystemAnswer::failure(ERROR_INVALID_NAME);
    const std::wstring wide = wideFromCodePage437(path);
    if (deviceOf(wide)) return SystemAnswer::failure(ERROR_NOT_A_REPARSE_POINT);
    std::optional<std::wstring> held = readLinkAt(wide);
    if (!held) return SystemAnswer::failure(ERROR_NOT_A_REPARSE_POINT);
    target = codePage437FromWide(*held);
    return SystemAnswer::success(0);
  }

  // By the full paths that the system makes of the names: trailing dots and spaces dropped,
  // ".." taken by the name, case folded beyond ASCII.
  std::optional<bool> namesOneFileToBe(const std::string& first,
                                       const std::string& second) override {
    if (!isUsableName(first) || !isUsableName(second)) return false;
    return isOneFileToBe(fullPathOf(wideFromCodePage437(first)),
                         fullPathOf(wideFromCodePage437(second)));
  }

  SystemAnswer stampFile(const std::string& path, FileStamp& stamp) override {
    if (!isUsableName(path)) return SystemAnswer::failure(ERROR_INVALID_NAME);
    const std::wstring wide = wideFromCodePage437(path);
    HANDLE handle = ::CreateFileW(wide.c_str(), 0, SHARE_EVERYTHING, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return openFailure(wide);
    BY_HANDLE_FILE_INFORMATION information{};
    FILE_BASIC_INFO times{};
    const bool known = ::GetFileInformationByHandle(handle, &information) &&
                       ::GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof times);
    const DWORD error = ::GetLastError();
    ::CloseHandle(handle);
    if (!known) return SystemAnswer::failure(static_cast<int>(error));
    stamp.identity.volume = information.dwVolumeSerialNumber;
    stamp.identity.file =
        (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
    stamp.size = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
    stamp.modified = static_cast<std::int64_t>(
        (std::uint64_t{information.ftLastWriteTime.dwHighDateTime} << 32) |
        information.ftLastWriteTime.dwLowDateTime);
    stamp.changed = times.ChangeTime.QuadPart;
    stamp.isDirectory = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return SystemAnswer::success(0);
  }

  // Tried at once and then every RETRY_INTERVAL until `patience` is over; the last refusal
  // (ERROR_LOCK_VIOLATION while another holder keeps it) is the answer.
  // A device (NUL, a printer port) has no turns to take.
  SystemAnswer lockForWriting(int handle, std::chrono::milliseconds patience) override {
    HANDLE file = handles_.find(handle);
    if (::GetFileType(file) != FILE_TYPE_DISK) return SystemAnswer::success(0);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
      if (tryWriteLock(file, true)) return SystemAnswer::success(0);
      const DWORD error = ::GetLastError();
      if (error != ERROR_LOCK_VIOLATION || !waitBeforeRetry(deadline))
        return SystemAnswer::failure(static_cast<int>(error));
    }
  }

  // A device is left as it is, as there is nothing in it to cut.
  SystemAnswer truncateFile(int handle) override {
    HANDLE file = handles_.find(handle);
    if (::GetFileType(file) != FILE_TYPE_DISK) return SystemAnswer::success(0);
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !::SetEndOfFile(file)) {
      return lastFailure();
    }
    return SystemAnswer::success(0);
  }

  SystemAnswer listDirectory(const std::string& directory,
                             std::vector<std::string>& names) override {
    names.clear();
    if (!isUsableName(directory)) return SystemAnswer::failure(ERROR_INVALID_NAME);
    const std::wstring pattern = wideFromCodePage437(directory) + L"\\*";
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return lastFailure();
    do {
      std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") names.push_back(codePage437FromWide(name));
    } while (::FindNextFileW(search, &found));
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    if (error != ERROR_NO_MORE_FILES) {
      names.clear();
      return SystemAnswer::failure(static_cast<int>(error));
    }
    std::sort(names.begin(), names.end());
    return SystemAnswer::success(0);
  }

  bool entryExists(const std::string& path) override {
    if (!isUsableName(path)) return false;
    return ::GetFileAttributesW(wideFromCodePage437(path).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  // A board in an emulator keeps its drives in folders here too (QUORLIST_DRIVE_C=D:\\DOSBOX\\C);
  // a letter without one is the system's own drive.
  std::optional<DriveFolder> driveFolder(char letter) override {
    std::optional<std::string> folder = driveSetting(letter, environmentVariable);
    if (!folder || !isUsableName(*folder)) return std::nullopt;
    const std::wstring wide = wideFromCodePage437(*folder);
    std::optional<int> depth = currentDirectoryDepth(wide);
    return DriveFolder{*folder, isDirectory(wide), depth.has_value(), depth.value_or(0)};
  }

  bool takesBoardPaths() const override { return true; }

 private:
  HandleTable handles_;
};

}  // namespace

FileSystem& hostFileSystem() {
  static Win32FileSystem fileSystem;
  return fileSystem;
}

}  // namespace quorlist
