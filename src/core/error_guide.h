// What each error number and each position number of an error report means, in plain words:
// the one place these words are written. The check explains a predicted report with them, and
// whatever else tells a sysop about a failed run (a log line, a journal) uses the same words. The
// manual page's error guide says the error meanings word for word and lists the same positions
// (a test holds the page and this table together).
#pragma once

#include <string_view>

#include "core/run_error.h"

namespace quorlist {

struct ErrorMeaning {
  ErrorNumber number;
  std::string_view meaning;  // as the manual page's "Error numbers" list gives it
};

// Every error number of the run, in the order of ALL_ERROR_NUMBERS.
extern const ErrorMeaning ERROR_MEANINGS[17];

// The meaning of `errorNumber`; empty for a number the run never reports.
std::string_view errorMeaning(int errorNumber);

// What the run was doing at `positionNumber`, as in "while <this>"; empty for a number that is
// no Position.
std::string_view positionMeaning(int positionNumber);

}  // namespace quorlist
