// The one mapping from the operating system's error codes to the run's file error numbers.
#pragma once

#include "run/run_error.h"

namespace quorlist {

inline constexpr int FILE_NOT_FOUND = 53;
inline constexpr int BAD_FILE_NAME = 64;
inline constexpr int PATH_NOT_FOUND = 76;
inline constexpr int ACCESS_REFUSED = 75;

// The run error number for an errno value; one that no row of the table names is 75.
int errorNumberForSystemError(int systemError);

// Raises the run error for `systemError` at `where`.
[[noreturn]] void raiseSystemError(int systemError, Position where);

}  // namespace quorlist
