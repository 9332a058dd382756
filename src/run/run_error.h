// The one way a run fails. The operation that finds a failure raises a RunError; only the
// error stop of the run sequence catches it, reports "Error n at pgm-ctr: p" and ends the run.
#pragma once

namespace quorlist {

// The "pgm-ctr" of an error report: every operation of the run that can fail has its own fixed
// number, so that a sysop who reads one on the screen knows where the run stopped. The numbers
// never change between versions; the README lists them with what each one means.
enum class Position : int {
  // Text operations.
  JOIN_TEXT = 1,
  TAKE_LEFT = 2,
  TAKE_RIGHT = 3,
  TAKE_MIDDLE = 4,
  FIND_TEXT = 5,
  SPACE_TEXT = 6,
  CHAR_TEXT = 7,
  MAKE_TEXT = 8,
  // The node's configuration file: opening it, then its five items in order.
  OPEN_CONFIGURATION = 10,
  READ_CALLER_LOG_PATH = 11,
  READ_BULLETIN_PATH = 12,
  READ_HEADER_PATH = 13,
  READ_MAX_ENTRIES = 14,
  READ_TRAILING_BLANK_LINES = 15,
  // The bulletin file and the header file copied into it.
  OPEN_BULLETIN = 20,
  WRITE_BULLETIN_HEAD = 21,
  OPEN_HEADER = 22,
  READ_HEADER = 23,
  WRITE_ENTRY_LINE = 24,
  COUNT_BLANK_LINES = 25,
  WRITE_BULLETIN_TAIL = 26,
  // The caller log.
  OPEN_CALLER_LOG = 30,
  MEASURE_CALLER_LOG = 31,
  READ_CALLER_RECORD = 32,
  // The console screen.
  SET_CURSOR = 40,
  ENTRY_ROW = 41,
  // Working storage for texts and file buffers.
  STORAGE = 50,
};

struct RunError {
  int errorNumber;
  int positionNumber;
};

// Raises RunError(errorNumber, where); never returns.
[[noreturn]] void raiseRunError(int errorNumber, Position where);

}  // namespace quorlist
