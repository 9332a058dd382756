// Win32 error codes that the file layer answers but not every set of system headers defines.
#pragma once

#include <windows.h>

namespace quorlist {

// ERROR_DISK_QUOTA_EXCEEDED: the user's quota on the volume is used up.
inline constexpr DWORD DISK_QUOTA_EXCEEDED = 1295;
// ERROR_DIRECTORY_NOT_SUPPORTED: the file layer's answer for a directory opened as a file,
// where Windows itself only says "access denied".
inline constexpr DWORD DIRECTORY_NOT_SUPPORTED = 336;
// ERROR_NOT_SUPPORTED: the file layer's answer for a device other than NUL (the console, a
// port, a pipe) opened for reading, which would wait for input instead of reading a file, and
// for a whole volume or drive named as a device.
inline constexpr DWORD DEVICE_NOT_READ = ERROR_NOT_SUPPORTED;

}  // namespace quorlist
