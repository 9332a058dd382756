// One listed call as a fixed-column line: name in columns 1 to 25, logon time in 26 to 33, the
// city from column 37, and from column 61 the speed or "DROPPED CARRIER!".
#pragma once

#include <string_view>

namespace quorlist {

// The line in a buffer of its own width: no storage is taken and nothing is copied twice.
class EntryLine {
 public:
  static constexpr int MOST_BYTES = 76;
  std::string_view bytes() const { return {bytes_, static_cast<std::size_t>(length_)}; }

 private:
  friend EntryLine layoutEntryLine(std::string_view, int, std::string_view, bool);
  char bytes_[MOST_BYTES];
  int length_ = 0;
};

// Takes the entry's text (the entry record joined to the record below it, trailing spaces
// removed, at most 128 bytes), `onAtPos` (the 1-based byte position of the first "on at" in
// it, 1 to 60), `callerName` (the bytes before that "on at") and whether the carrier dropped.
// Gives the line, 60 bytes plus at most 16:
// - `callerName`, cut or filled to 25 bytes;
// - the logon time: the 8 bytes that end one byte before "from" (the first one from `onAtPos`
//   on that begins at least 15 bytes before the end of the text; without one, the position
//   just past that range stands in for it), or the first 8 bytes, filled with spaces, when
//   "from" lies too near the start;
// - three spaces, then the city: from the second byte after "from" to the first comma with two
//   spaces or the first digit 1 to 9, at most 24 bytes, filled to column 60;
// - "DROPPED CARRIER!", or the speed cut from the 12 bytes around the first "BAUD" (else
//   "BPS"), its last two bytes dropped (" MNP" added when they were not ",N") and its leading
//   spaces too.
// Raises nothing: an entry that breaks the board's pattern still gets a line whose fields keep
// their columns, with an empty city or speed where there is none to cut.
EntryLine layoutEntryLine(std::string_view entryText, int onAtPos, std::string_view callerName,
                          bool carrierDropped);

}  // namespace quorlist
