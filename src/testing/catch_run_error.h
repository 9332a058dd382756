// Checks that an action stops the run with a RunError. A failed check is reported at the file
// and line of the test that made it, not here.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "core/run_error.h"
#include "testing/run_error_of.h"

namespace quorlist::testing {

// Expects `action` to raise run error `number` at `position`. Whatever else the test wants to
// know about the case (which row of a table) it says with SCOPED_TRACE.
template <typename Action>
void expectRunError(int number, Position position, Action&& action,
                    const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  std::optional<RunError> error = runErrorOf(std::forward<Action>(action));
  if (!error) {
    ADD_FAILURE_AT(file, line) << "no run error; expected error " << number << " at position "
                               << static_cast<int>(position);
  } else if (error->errorNumber != number || error->positionNumber != static_cast<int>(position)) {
    ADD_FAILURE_AT(file, line) << "run error " << error->errorNumber << " at position "
                               << error->positionNumber << "; expected error " << number
                               << " at position " << static_cast<int>(position);
  }
}

// The RunError `action` raised, for a test that looks at it further; a failed check when it
// raised none.
template <typename Action>
std::optional<RunError> catchRunError(Action&& action, const char* file = __builtin_FILE(),
                                      int line = __builtin_LINE()) {
  std::optional<RunError> error = runErrorOf(std::forward<Action>(action));
  if (!error) ADD_FAILURE_AT(file, line) << "the action raised no run error";
  return error;
}

}  // namespace quorlist::testing
