// The failure table on Windows: every GetLastError value that the file calls can answer, sorted
// into the run's file error numbers. This is the only place where a Win32 error becomes a run
// error; the opens add one reading of their own (a missing file is 53 only where the run needs
// the file, at openTextInput).
#include <windows.h>

#include "files/system_errors.h"
#include "files/win32_error_codes.h"

namespace quorlist {

namespace {

struct FailureRow {
  DWORD systemError;
  ErrorNumber errorNumber;
};

constexpr FailureRow FAILURE_TABLE[] = {
    // The file, or a directory on the way, is missing.
    {ERROR_FILE_NOT_FOUND, FILE_NOT_FOUND},
    {ERROR_PATH_NOT_FOUND, PATH_NOT_FOUND},
    {ERROR_DIRECTORY, PATH_NOT_FOUND},
    {ERROR_BAD_PATHNAME, PATH_NOT_FOUND},
    {ERROR_FILENAME_EXCED_RANGE, PATH_NOT_FOUND},
    // Access refused, a directory opened as a file, a device other than NUL named as an input. A
    // name that the system cannot take (a character no file name may hold, a NUL byte) is refused
    // the same way, as it is elsewhere: 64 stays the run's own verdict on an empty name or one
    // with "*" or "?".
    {ERROR_ACCESS_DENIED, ACCESS_REFUSED},
    {ERROR_INVALID_NAME, ACCESS_REFUSED},
    {DIRECTORY_NOT_SUPPORTED, ACCESS_REFUSED},
    {DEVICE_NOT_READ, ACCESS_REFUSED},
    {ERROR_NETWORK_ACCESS_DENIED, ACCESS_REFUSED},
    // Another program holds the file, or the medium is write-protected.
    {ERROR_SHARING_VIOLATION, SHARING_VIOLATION},
    {ERROR_LOCK_VIOLATION, SHARING_VIOLATION},
    {ERROR_WRITE_PROTECT, SHARING_VIOLATION},
    {ERROR_DRIVE_LOCKED, SHARING_VIOLATION},
    {ERROR_PIPE_BUSY, SHARING_VIOLATION},
    // Too many files open.
    {ERROR_TOO_MANY_OPEN_FILES, TOO_MANY_FILES},
    // The drive or device is not there.
    {ERROR_INVALID_DRIVE, DEVICE_UNAVAILABLE},
    {ERROR_BAD_UNIT, DEVICE_UNAVAILABLE},
    {ERROR_DEV_NOT_EXIST, DEVICE_UNAVAILABLE},
    {ERROR_BAD_NETPATH, DEVICE_UNAVAILABLE},
    {ERROR_BAD_NET_NAME, DEVICE_UNAVAILABLE},
    {ERROR_REM_NOT_LIST, DEVICE_UNAVAILABLE},
    {ERROR_DEVICE_NOT_CONNECTED, DEVICE_UNAVAILABLE},
    // The drive holds no medium, or the wrong one.
    {ERROR_NOT_READY, DRIVE_NOT_READY},
    {ERROR_NO_MEDIA_IN_DRIVE, DRIVE_NOT_READY},
    {ERROR_WRONG_DISK, DRIVE_NOT_READY},
    // The medium failed to give or take the data, or its contents are damaged.
    {ERROR_CRC, MEDIA_ERROR},
    {ERROR_SEEK, MEDIA_ERROR},
    {ERROR_SECTOR_NOT_FOUND, MEDIA_ERROR},
    {ERROR_READ_FAULT, MEDIA_ERROR},
    {ERROR_WRITE_FAULT, MEDIA_ERROR},
    {ERROR_NOT_DOS_DISK, MEDIA_ERROR},
    {ERROR_IO_DEVICE, MEDIA_ERROR},
    {ERROR_UNRECOGNIZED_MEDIA, MEDIA_ERROR},
    {ERROR_FILE_CORRUPT, MEDIA_ERROR},
    {ERROR_DISK_CORRUPT, MEDIA_ERROR},
    // The device, or the server behind a network drive, failed as a whole.
    {ERROR_GEN_FAILURE, DEVICE_FAULT},
    {ERROR_UNEXP_NET_ERR, DEVICE_FAULT},
    {ERROR_NETNAME_DELETED, DEVICE_FAULT},
    {ERROR_SEM_TIMEOUT, DEVICE_FAULT},
    {ERROR_NETWORK_UNREACHABLE, DEVICE_FAULT},
    {ERROR_HOST_UNREACHABLE, DEVICE_FAULT},
    // No room left for the bytes.
    {ERROR_DISK_FULL, DISK_FULL},
    {ERROR_HANDLE_DISK_FULL, DISK_FULL},
    {DISK_QUOTA_EXCEEDED, DISK_FULL},
    {ERROR_FILE_TOO_LARGE, DISK_FULL},
    // No working storage for the call.
    {ERROR_NOT_ENOUGH_MEMORY, STORAGE_EXHAUSTED},
    {ERROR_OUTOFMEMORY, STORAGE_EXHAUSTED},
    {ERROR_NO_SYSTEM_RESOURCES, STORAGE_EXHAUSTED},
    {ERROR_NOT_ENOUGH_QUOTA, STORAGE_EXHAUSTED},
};

}  // namespace

ErrorNumber errorNumberForSystemError(int systemError) {
  for (const FailureRow& row : FAILURE_TABLE) {
    if (row.systemError == static_cast<DWORD>(systemError)) return row.errorNumber;
  }
  return ACCESS_REFUSED;
}

bool isMissingEntry(int systemError) {
  return systemError == ERROR_FILE_NOT_FOUND;
}

bool isMissingDirectory(int systemError) {
  return systemError == ERROR_PATH_NOT_FOUND || systemError == ERROR_DIRECTORY ||
         systemError == ERROR_FILE_NOT_FOUND;
}

bool isMissingDirectoryOnTheWay(int systemError) {
  return systemError == ERROR_PATH_NOT_FOUND;
}

bool isDirectoryRefusal(int systemError) {
  return systemError == static_cast<int>(DIRECTORY_NOT_SUPPORTED);
}

bool isLinkLoop(int systemError) {
  return systemError == ERROR_CANT_RESOLVE_FILENAME;
}

bool isNameRefusal(int systemError) {
  return systemError == ERROR_INVALID_NAME;
}

std::string refusedNameWords() {
  return "a character that Windows allows in no file name (such as <, >, |, \" or a control "
         "character)";
}

bool isRunningProgramRefusal(int) {
  return false;
}

// The system's own words, without the line end and full stop it puts after them.
std::string systemErrorText(int systemError) {
  char* words = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(systemError), 0, reinterpret_cast<char*>(&words), 0, nullptr);
  std::string text = length > 0 ? std::string(words, length) : std::string();
  ::LocalFree(words);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
    text.pop_back();
  }
  return text.empty() ? "system error " + std::to_string(systemError) : text;
}

bool isLockingUnsupported(int systemError) {
  return systemError == ERROR_NOT_SUPPORTED || systemError == ERROR_INVALID_FUNCTION;
}

bool isReadOnlyFileSystem(int systemError) {
  return systemError == ERROR_WRITE_PROTECT;
}

bool isHeldByAnother(int systemError) {
  return systemError == ERROR_LOCK_VIOLATION || systemError == ERROR_SHARING_VIOLATION;
}

SystemAnswer missingEntryAnswer() {
  return SystemAnswer::failure(ERROR_FILE_NOT_FOUND);
}
SystemAnswer directoryRefusalAnswer() {
  return SystemAnswer::failure(static_cast<int>(DIRECTORY_NOT_SUPPORTED));
}
SystemAnswer notADirectoryAnswer() {
  return SystemAnswer::failure(ERROR_DIRECTORY);
}
SystemAnswer badHandleAnswer() {
  return SystemAnswer::failure(ERROR_INVALID_HANDLE);
}
SystemAnswer diskFullAnswer() {
  return SystemAnswer::failure(ERROR_DISK_FULL);
}
SystemAnswer lockHeldAnswer() {
  return SystemAnswer::failure(ERROR_LOCK_VIOLATION);
}

void raiseSystemError(int systemError, Position where) {
  raiseRunError(errorNumberForSystemError(systemError), where);
}

}  // namespace quorlist
