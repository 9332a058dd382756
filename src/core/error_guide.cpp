/*
 * Turns the two numbers of an error report, the error number and the position number, into English
 * phrases. Error meanings are rows of a constant table that other code can also walk directly,
 * while position meanings sit in a switch. The two lookups share no changing state, so they can be
 * called in any order. Both hand back views of string literals, which last as long as the program,
 * and both answer an unknown number with an empty view instead of raising a RunError.
 */
#include "core/error_guide.h"

namespace quorlist {

// Row i must hold the number at index i of ALL_ERROR_NUMBERS; the tests compare the two index by
// index, and each text with the manual page, ignoring only case. A new error number therefore
// needs a row here, a larger size here and in the header, and an entry on the page. With too few
// rows the array still compiles, its last elements holding number 0 and an empty meaning. Adjacent
// literals join with nothing between them, so a piece that breaks between words ends in a space.
// Some texts quote pgm-ctr numbers, which must keep matching Position.
const ErrorMeaning ERROR_MEANINGS[17] = {
    {ARGUMENT_OUT_OF_RANGE,
     "an argument out of range inside the program (a negative count or a start below 1 in a "
     "text operation, a character code outside 0 to 255, a screen row outside 1 to 25); not "
     "expected in normal use."},
    {NUMBER_OUT_OF_RANGE,
     "a number out of range: a configuration number beyond single precision (pgm-ctr 14 or "
     "15), or a count outside -32,768 to 32,767."},
    {STORAGE_EXHAUSTED,
     "working storage for texts or file buffers exhausted: at pgm-ctr 50, or at the file "
     "operation for which the system had no memory. The other number for exhausted storage, 7, "
     "never occurs."},
    {TEXT_TOO_LONG,
     "a text longer than 32,750 bytes: an overlong item of the configuration file (pgm-ctr 11 "
     "to 15) or of the header file (pgm-ctr 23), for instance after an unmatched double "
     "quote."},
    {FILE_NOT_FOUND,
     "a file that is only read does not exist: the configuration file (pgm-ctr 10) or the "
     "header file (pgm-ctr 22); on Windows also a named pipe that no program offers, given as "
     "the bulletin (pgm-ctr 20)."},
    {DEVICE_FAULT,
     "a general failure of the device, such as a network drive whose server is gone or a "
     "stale network file handle."},
    {DISK_FULL,
     "the disk is full (or the quota or the file size limit is reached) while the bulletin is "
     "written; the bytes that the disk took stay in the file."},
    {READ_PAST_END,
     "a read past the end of the configuration file or of the header file: a configuration "
     "file with fewer than five items (also one whose lines end in a line feed alone, or with "
     "byte 26 before the fifth item), or a file that ends in spaces after its last line end "
     "or comma."},
    {RECORD_BELOW_ONE,
     "a caller-log record number below 1; not expected in normal use, since the records "
     "before record 1 read as empty texts."},
    {BAD_FILE_NAME,
     "a bad file name: the prepared path is empty or holds * or ?, for instance a node "
     "argument with a * (pgm-ctr 10) or an empty path line in the configuration file "
     "(pgm-ctr 20, 22 or 30)."},
    {TOO_MANY_FILES, "too many files open, in the program or in the whole system."},
    {DEVICE_UNAVAILABLE,
     "the device does not exist or is not available, for instance a named pipe with no "
     "program reading it given as the bulletin."},
    {SHARING_VIOLATION,
     "a sharing or lock violation (another program holds the file in a way that forbids the "
     "access, the file is busy, another run kept the shared bulletin locked for more than 30 "
     "seconds) or a write-protected (read-only) medium."},
    {DRIVE_NOT_READY, "the drive is not ready: no medium in it."},
    {MEDIA_ERROR,
     "a media error: an input/output error, a damaged file system, an unknown medium."},
    {ACCESS_REFUSED,
     "access refused: a read-only file opened for writing, a file or directory without the "
     "needed permission, a directory where a file is named, a file that cannot be created in "
     "its directory, a bulletin path that names the caller log, the header file or the "
     "configuration file; on Windows also the console's input given as the bulletin, at its "
     "first write (pgm-ctr 21); and every refusal that no other number names."},
    {PATH_NOT_FOUND,
     "path not found: a directory named in the path does not exist, or a part of the path is "
     "no directory."},
};

// A linear search over the 17 rows: 53 matches the fifth row, while 7 matches none and gives the
// empty view, although the text for 14 mentions it.
std::string_view errorMeaning(int errorNumber) {
  for (const ErrorMeaning& row : ERROR_MEANINGS) {
    // ErrorNumber is an unscoped enumeration, so it compares with a plain int without a cast.
    if (row.number == errorNumber) return row.meaning;
  }
  return {};
}

// A switch without a default: a Position added without its words is a warning, and so an error
// in the test command's builds.
std::string_view positionMeaning(int positionNumber) {
  // Position has int as its fixed underlying type, so casting any int is well defined, even one
  // that names no enumerator. The number 9, for instance, matches no case and leaves the switch.
  switch (static_cast<Position>(positionNumber)) {
    // Each phrase starts with an -ing verb and has no full stop, so that it fits after "while" in
    // a longer sentence.
    case Position::JOIN_TEXT:
      return "joining two texts";
    case Position::TAKE_LEFT:
      return "cutting a text from the left";
    case Position::TAKE_RIGHT:
      return "cutting a text from the right";
    case Position::TAKE_MIDDLE:
      return "cutting a text from the middle";
    case Position::FIND_TEXT:
      return "searching a text";
    case Position::SPACE_TEXT:
      return "making a run of spaces";
    case Position::CHAR_TEXT:
      return "making a character";
    case Position::MAKE_TEXT:
      return "making a text from bytes";
    case Position::OPEN_CONFIGURATION:
      return "opening the configuration file";
    // For the five configuration items the position is 10 plus the item number: item 4,
    // maxEntries, is position 14.
    case Position::READ_CALLER_LOG_PATH:
      return "reading item 1 of the configuration, the caller log's path";
    case Position::READ_BULLETIN_PATH:
      return "reading item 2 of the configuration, the bulletin's path";
    case Position::READ_HEADER_PATH:
      return "reading item 3 of the configuration, the header file's path";
    case Position::READ_MAX_ENTRIES:
      return "reading item 4 of the configuration, maxEntries";
    case Position::READ_TRAILING_BLANK_LINES:
      return "reading item 5 of the configuration, trailingBlankLines";
    case Position::OPEN_BULLETIN:
      return "opening (creating or emptying) the bulletin file";
    case Position::WRITE_BULLETIN_HEAD:
      return "writing the bulletin's head";
    case Position::OPEN_HEADER:
      return "opening the header file";
    case Position::READ_HEADER:
      return "reading the header file";
    case Position::WRITE_ENTRY_LINE:
      return "writing a listed call's line to the bulletin";
    case Position::COUNT_BLANK_LINES:
      return "counting the bulletin's empty lines";
    case Position::WRITE_BULLETIN_TAIL:
      return "writing the bulletin's tail";
    case Position::OPEN_CALLER_LOG:
      return "opening (or creating) the caller log";
    case Position::MEASURE_CALLER_LOG:
      return "taking the caller log's length";
    case Position::READ_CALLER_RECORD:
      return "reading a caller-log record";
    case Position::SET_CURSOR:
      return "placing the cursor on the screen";
    case Position::ENTRY_ROW:
      return "working out a call's screen row";
    // Position 50 is also named by number in the table's text for error 14, so the two must change
    // together.
    case Position::STORAGE:
      return "getting working storage";
  }
  // Reached only when no case matched. The view's data() is null here, so callers should test
  // empty() rather than pass the pointer on as a C string.
  return {};
}

}  // namespace quorlist
