// How far a run got: its positions in the order in which a run reaches them, so that the check
// can tell whether a run that stops at one position read a file before it, and whether a change
// to a node lets a run get further.
#pragma once

#include <cstddef>
#include <iterator>

#include "core/run_error.h"

namespace quorlist {

// The positions of the files a run opens, reads and writes, in the order the run reaches them:
// the configuration, the bulletin's head with the header, the caller log, then the entry lines
// and the bulletin's tail (written while and after the log is read).
inline constexpr Position RUN_ORDER[] = {
    Position::OPEN_CONFIGURATION, Position::READ_CALLER_LOG_PATH,
    Position::READ_BULLETIN_PATH, Position::READ_HEADER_PATH,
    Position::READ_MAX_ENTRIES,   Position::READ_TRAILING_BLANK_LINES,
    Position::OPEN_BULLETIN,      Position::WRITE_BULLETIN_HEAD,
    Position::OPEN_HEADER,        Position::READ_HEADER,
    Position::OPEN_CALLER_LOG,    Position::MEASURE_CALLER_LOG,
    Position::READ_CALLER_RECORD, Position::WRITE_ENTRY_LINE,
    Position::COUNT_BLANK_LINES,  Position::WRITE_BULLETIN_TAIL,
};

// The place of `position` in RUN_ORDER from 1; 0 for a position outside it (a text operation,
// the screen, storage), which may come anywhere.
constexpr std::size_t runStep(int position) {
  for (std::size_t i = 0; i < std::size(RUN_ORDER); ++i) {
    if (static_cast<int>(RUN_ORDER[i]) == position) return i + 1;
  }
  return 0;
}

// True when a run that stops at `stop` got as far as `place` (or stops there), as far as the
// order tells; a stop outside the order is taken to come after every place.
constexpr bool runReaches(int stop, Position place) {
  std::size_t step = runStep(stop);
  return step == 0 || step >= runStep(static_cast<int>(place));
}

}  // namespace quorlist
