// The one mapping from the operating system's error codes to the run's file error numbers.
#pragma once

#include "core/run_error.h"

namespace quorlist {

// The run error number for an errno value; one that no row of the table names is 75.
ErrorNumber errorNumberForSystemError(int systemError);

// Raises the run error for `systemError` at `where`.
[[noreturn]] void raiseSystemError(int systemError, Position where);

}  // namespace quorlist
