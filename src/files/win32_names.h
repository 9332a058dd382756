// Names as Windows itself reads them, asked of the system rather than worked out from the
// text: it drops trailing dots and spaces, resolves ".." by the name alone, takes a device
// name (CON, NUL, COM1, ...) as the device in any folder and with any extension, and folds
// case by its own table, beyond ASCII.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorlist {

// The full path that the system makes of `path` before it opens anything; `path` itself when
// the system cannot say.
std::wstring fullPathOf(const std::wstring& path);

// The device that `path` names ("CON", "COM1", "NUL", "PIPE\NAME"): what follows "\\.\" in
// its full path. None for a name of a file on a drive or a share.
std::optional<std::wstring> deviceOf(const std::wstring& path);

// The name under which `device` is opened, wherever the path that led to it pointed.
std::wstring deviceOpenName(const std::wstring& device);

// True for the console's own names (CON, CONIN$, CONOUT$).
bool isConsoleName(const std::wstring& device);

// True for the console's input (CONIN$), which takes no writes.
bool isConsoleInput(const std::wstring& device);

// True for a named pipe ("PIPE\NAME").
bool isPipeName(const std::wstring& device);

// True for the device that takes every write and reads as an empty file.
bool isNullDevice(const std::wstring& device);

// False when `device` is a device name that the system does not define on this machine (a
// port it lacks, "COM9"); true for every other device, whose open tells the rest.
bool isDeviceThere(const std::wstring& device);

// True when the two names are one to the system: equal without regard to case, as the system
// folds it (the rule of its file names).
bool isSameNameIgnoringCase(std::wstring_view first, std::wstring_view second);

}  // namespace quorlist
