// The failure table: every errno value that the host's file calls can answer, sorted into the
// run's file error numbers. This is the only place where an operating-system error becomes a
// run error; the opens add one reading of their own (a missing file at openTextInput is 53).
#include "files/system_errors.h"

#include <cerrno>
#include <cstring>

#include "files/line_writer.h"

namespace quorlist {

namespace {

struct FailureRow {
  int systemError;
  ErrorNumber errorNumber;
};

// EAGAIN and EWOULDBLOCK are the same value on most hosts; a table, unlike a switch, may hold
// both. Codes that only some hosts have are listed where they exist.
constexpr FailureRow FAILURE_TABLE[] = {
    // A directory on the way is missing, is no directory, or cannot be followed.
    {ENOENT, PATH_NOT_FOUND},
    {ENOTDIR, PATH_NOT_FOUND},
    {ELOOP, PATH_NOT_FOUND},
    {ENAMETOOLONG, PATH_NOT_FOUND},
    // Access refused, a directory opened as a file.
    {EACCES, ACCESS_REFUSED},
    {EPERM, ACCESS_REFUSED},
    {EISDIR, ACCESS_REFUSED},
    // Another program holds the file, or the medium is write-protected.
    {EROFS, SHARING_VIOLATION},
    {ETXTBSY, SHARING_VIOLATION},
    {EBUSY, SHARING_VIOLATION},
    {EAGAIN, SHARING_VIOLATION},
    {EWOULDBLOCK, SHARING_VIOLATION},
    // Too many files open, in the program or in the whole system.
    {EMFILE, TOO_MANY_FILES},
    {ENFILE, TOO_MANY_FILES},
    // The device is not there.
    {ENXIO, DEVICE_UNAVAILABLE},
    {ENODEV, DEVICE_UNAVAILABLE},
#ifdef ENOMEDIUM
    {ENOMEDIUM, DRIVE_NOT_READY},
#endif
    // The medium failed to give or take the data, or its contents are damaged.
    {EIO, MEDIA_ERROR},
#ifdef EMEDIUMTYPE
    {EMEDIUMTYPE, MEDIA_ERROR},
#endif
#ifdef EUCLEAN
    {EUCLEAN, MEDIA_ERROR},
#endif
    {EBADMSG, MEDIA_ERROR},
// The device, or the server behind a network drive, failed as a whole.
#ifdef EREMOTEIO
    {EREMOTEIO, DEVICE_FAULT},
#endif
    {ESTALE, DEVICE_FAULT},
    {ENOTCONN, DEVICE_FAULT},
    {EHOSTDOWN, DEVICE_FAULT},
    {EHOSTUNREACH, DEVICE_FAULT},
    {ENETDOWN, DEVICE_FAULT},
    {ENETUNREACH, DEVICE_FAULT},
    {ENETRESET, DEVICE_FAULT},
    {ECONNABORTED, DEVICE_FAULT},
    {ECONNRESET, DEVICE_FAULT},
    {ETIMEDOUT, DEVICE_FAULT},
    {ENOLINK, DEVICE_FAULT},
#ifdef ECOMM
    {ECOMM, DEVICE_FAULT},
#endif
    // No room left for the bytes.
    {ENOSPC, DISK_FULL},
    {EDQUOT, DISK_FULL},
    {EFBIG, DISK_FULL},
    // No working storage for the call.
    {ENOMEM, STORAGE_EXHAUSTED},
    {ENOBUFS, STORAGE_EXHAUSTED},
};

}  // namespace

ErrorNumber errorNumberForSystemError(int systemError) {
  for (const FailureRow& row : FAILURE_TABLE) {
    if (row.systemError == systemError) return row.errorNumber;
  }
  return ACCESS_REFUSED;
}

bool isMissingEntry(int systemError) {
  return systemError == ENOENT;
}

bool isMissingDirectory(int systemError) {
  return systemError == ENOENT || systemError == ENOTDIR;
}

bool isMissingDirectoryOnTheWay(int systemError) {
  return systemError == ENOTDIR;
}

bool isDirectoryRefusal(int systemError) {
  return systemError == EISDIR;
}

bool isLinkLoop(int systemError) {
  return systemError == ELOOP;
}

// The only byte that no POSIX file name holds is NUL, which the file layer refuses itself.
bool isNameRefusal(int systemError) {
  return systemError == EINVAL;
}

std::string refusedNameWords() {
  return "a NUL byte, which no file name may hold";
}

bool isRunningProgramRefusal(int systemError) {
  return systemError == ETXTBSY;
}

std::string systemErrorText(int systemError) {
  return std::strerror(systemError);
}

bool isLockingUnsupported(int systemError) {
  return systemError == ENOLCK || systemError == EOPNOTSUPP || systemError == ENOTSUP;
}

bool isReadOnlyFileSystem(int systemError) {
  return systemError == EROFS;
}

bool isHeldByAnother(int systemError) {
  return systemError == EAGAIN || systemError == EWOULDBLOCK;
}

SystemAnswer missingEntryAnswer() {
  return SystemAnswer::failure(ENOENT);
}
SystemAnswer directoryRefusalAnswer() {
  return SystemAnswer::failure(EISDIR);
}
SystemAnswer notADirectoryAnswer() {
  return SystemAnswer::failure(ENOTDIR);
}
SystemAnswer badHandleAnswer() {
  return SystemAnswer::failure(EBADF);
}
SystemAnswer diskFullAnswer() {
  return SystemAnswer::failure(ENOSPC);
}
SystemAnswer lockHeldAnswer() {
  return SystemAnswer::failure(EAGAIN);
}

void raiseSystemError(int systemError, Position where) {
  raiseRunError(errorNumberForSystemError(systemError), where);
}

}  // namespace quorlist
