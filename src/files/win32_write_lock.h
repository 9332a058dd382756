// The lock by which runs that write one bulletin take turns on Windows: one byte far beyond any
// real end of file. A lock on Windows keeps every other handle from the bytes it covers, so a
// lock over the file itself would keep the board from reading the bulletin while it is written;
// the byte past the end keeps the lock between writers only, as an advisory lock does, while
// readers read on.
#pragma once

#include <windows.h>

namespace quorlist {

// Tries once to take the lock on the file open at `handle`: for writing (`exclusive`), as a
// run takes it, or shared, which only another holder of the lock for writing refuses. False,
// with ERROR_LOCK_VIOLATION for GetLastError, while another handle holds it.
inline bool tryWriteLock(HANDLE handle, bool exclusive) {
  OVERLAPPED place{};
  place.Offset = 0xFFFFFFFE;
  place.OffsetHigh = 0x7FFFFFFF;
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  return ::LockFileEx(handle, flags, 0, 1, 0, &place);
}

// Lets go of the lock that tryWriteLock took on `handle`.
inline void releaseWriteLock(HANDLE handle) {
  OVERLAPPED place{};
  place.Offset = 0xFFFFFFFE;
  place.OffsetHigh = 0x7FFFFFFF;
  ::UnlockFileEx(handle, 0, 1, 0, &place);
}

}  // namespace quorlist
