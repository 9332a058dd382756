// The one way a run fails. The operation that finds a failure raises a RunError; only the
// error stop (stopAtRunError) catches it. The run sequence stops there, reports "Error n at
// pgm-ctr: p" and ends the run. This room sits below every other: it knows nothing of texts,
// files or screens.
#pragma once

#include <optional>

namespace quorlist {

// What went wrong: the "Error n" of an error report. Each number is defined here and nowhere
// else; what each means, in the words a sysop reads, is ERROR_MEANINGS (core/error_guide.h), and
// the manual page's error guide says the same. Unscoped, so that an error number reads as the
// plain number it is wherever one is compared.
enum ErrorNumber : int {
  ARGUMENT_OUT_OF_RANGE = 5,
  NUMBER_OUT_OF_RANGE = 6,
  STORAGE_EXHAUSTED = 14,
  TEXT_TOO_LONG = 15,
  FILE_NOT_FOUND = 53,
  DEVICE_FAULT = 57,
  DISK_FULL = 61,
  READ_PAST_END = 62,
  RECORD_BELOW_ONE = 63,
  BAD_FILE_NAME = 64,
  TOO_MANY_FILES = 67,
  DEVICE_UNAVAILABLE = 68,
  SHARING_VIOLATION = 70,
  DRIVE_NOT_READY = 71,
  MEDIA_ERROR = 72,
  ACCESS_REFUSED = 75,
  PATH_NOT_FOUND = 76,
};

// Every error number, in the order of ERROR_MEANINGS and of the manual page's error guide.
inline constexpr ErrorNumber ALL_ERROR_NUMBERS[] = {
    ARGUMENT_OUT_OF_RANGE, NUMBER_OUT_OF_RANGE, STORAGE_EXHAUSTED, TEXT_TOO_LONG,    FILE_NOT_FOUND,
    DEVICE_FAULT,          DISK_FULL,           READ_PAST_END,     RECORD_BELOW_ONE, BAD_FILE_NAME,
    TOO_MANY_FILES,        DEVICE_UNAVAILABLE,  SHARING_VIOLATION, DRIVE_NOT_READY,  MEDIA_ERROR,
    ACCESS_REFUSED,        PATH_NOT_FOUND,
};

// The "pgm-ctr" of an error report: every operation of the run that can fail has its own fixed
// number, so that a sysop who reads one on the screen knows where the run stopped. The numbers
// never change between versions; positionMeaning (core/error_guide.h) says what each one means,
// and the manual page lists them.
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

// A failure on its way to the error stop: the error number and the position number as the
// report shows them.
struct RunError {
  int errorNumber;
  int positionNumber;
};

// Raises RunError(number, where); never returns.
[[noreturn]] void raiseRunError(ErrorNumber number, Position where);

// The error stop, the one place a RunError is caught: runs `action` and hands back the RunError
// it raised, or none when it finished. The run sequence ends a run here; quorlist-check stops
// here too, after each step it takes the run's way, to learn how far a run gets before it fails.
template <typename Action>
std::optional<RunError> stopAtRunError(Action&& action) {
  try {
    action();
  } catch (const RunError& error) {
    return error;
  }
  return std::nullopt;
}

}  // namespace quorlist
