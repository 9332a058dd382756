// Runs an action that is expected to stop the run and hands back the RunError it raised, so a
// test can compare the error number and position; a failed expectation when nothing is raised.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "core/run_error.h"

namespace quorlist::testing {

template <typename Action>
std::optional<RunError> catchRunError(Action&& action) {
  try {
    action();
  } catch (const RunError& error) {
    return error;
  }
  ADD_FAILURE() << "the action raised no run error";
  return std::nullopt;
}

// The error number raised, or 0 when the action raised none (a failed expectation too).
template <typename Action>
int runErrorNumberOf(Action&& action) {
  std::optional<RunError> error = catchRunError(std::forward<Action>(action));
  return error ? error->errorNumber : 0;
}

}  // namespace quorlist::testing
