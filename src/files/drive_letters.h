// Drive letters of a board in a DOS emulator. The board writes paths such as
// "C:\BBS\CALLERS.LOG", while the emulator keeps its C: drive in a folder of this machine. The
// environment variable QUORLIST_DRIVE_<letter> names that folder, one variable per drive; a
// drive without one means nothing on a machine without drive letters, where its letter is
// dropped from the path, and is the system's own drive on Windows.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quorlist {

// The value of an environment variable, or none when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process's own environment.
std::optional<std::string> processEnvironment(const std::string& name);

// "QUORLIST_DRIVE_" and the letter in upper case.
std::string driveVariableName(char letter);

// The folder set for drive `letter` (either case): QUORLIST_DRIVE_C, else QUORLIST_DRIVE_c. An
// empty value sets nothing.
std::optional<std::string> driveSetting(char letter, const EnvironmentLookup& environment);

}  // namespace quorlist
