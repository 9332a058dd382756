// Runs an action and hands back the RunError it raised, if any. Free of any test framework, so
// that the fuzz targets can hold the program to its errors the way the unit tests do.
#pragma once

#include <optional>
#include <utility>

#include "core/run_error.h"

namespace quorlist::testing {

template <typename Action>
std::optional<RunError> runErrorOf(Action&& action) {
  return stopAtRunError(std::forward<Action>(action));
}

}  // namespace quorlist::testing
