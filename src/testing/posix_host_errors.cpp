/*
 * Answers each kind of failure with the errno value of a POSIX host.
 */
#include <cerrno>

#include "testing/host_errors.h"

namespace quorlist::testing {

int missingFileError() {
  return ENOENT;
}
// POSIX has one code for both cases: a missing directory within a path gives ENOENT too.
int missingDirectoryError() {
  return ENOENT;
}
int notADirectoryError() {
  return ENOTDIR;
}
int isADirectoryError() {
  return EISDIR;
}
int badHandleError() {
  return EBADF;
}
int diskFullError() {
  return ENOSPC;
}
int mediaFailureError() {
  return EIO;
}
int lockHeldError() {
  return EAGAIN;
}
int readOnlyError() {
  return EROFS;
}
// readlink answers EINVAL for a path that is no symbolic link.
int notALinkError() {
  return EINVAL;
}
int linkLoopError() {
  return ELOOP;
}

}  // namespace quorlist::testing
