/*
 * Answers each kind of failure with the Windows error code, through the same functions that the
 * POSIX build defines with errno values.
 */
#include <windows.h>

#include "files/win32_error_codes.h"
#include "testing/host_errors.h"

namespace quorlist::testing {

int missingFileError() {
  return ERROR_FILE_NOT_FOUND;
}
// Unlike POSIX, Windows has a separate code for a missing directory on the way to a file.
int missingDirectoryError() {
  return ERROR_PATH_NOT_FOUND;
}
int notADirectoryError() {
  return ERROR_DIRECTORY;
}
int isADirectoryError() {
  return static_cast<int>(DIRECTORY_NOT_SUPPORTED);
}
int badHandleError() {
  return ERROR_INVALID_HANDLE;
}
int diskFullError() {
  return ERROR_DISK_FULL;
}
int mediaFailureError() {
  return ERROR_CRC;
}
int lockHeldError() {
  return ERROR_LOCK_VIOLATION;
}
int readOnlyError() {
  return ERROR_WRITE_PROTECT;
}
// Windows keeps symbolic links as reparse points, so asking a plain file for its link target gives
// this code.
int notALinkError() {
  return ERROR_NOT_A_REPARSE_POINT;
}
int linkLoopError() {
  return ERROR_CANT_RESOLVE_FILENAME;
}

}  // namespace quorlist::testing
