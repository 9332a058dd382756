// The fields are found by fixed words and offsets, as the board writes them: the time is the 8
// bytes in front of "from", the city runs from just after "from" to the first comma followed by
// two spaces or the first digit 1 to 9, and the speed is a 12-byte window around "BAUD" (or
// "BPS"). Callers type whatever they like into their name and city, so every field is also
// held to its columns when an entry breaks the board's pattern: the call is listed all the
// same, and the time, the city and the last field keep their columns.
#include "scan/entry_line.h"

#include <algorithm>

namespace quorlist {

namespace {

inline constexpr int NAME_COLUMNS = 25;
inline constexpr int TIME_LENGTH = 8;
inline constexpr int CITY_COLUMNS = 24;
inline constexpr int LAST_FIELD_COLUMN = 61;
inline constexpr int SPEED_WINDOW = 12;
inline constexpr int BYTES_BEFORE_SPEED_WORD = 6;

const text DROPPED_CARRIER = "DROPPED CARRIER!";
const text FROM = "from";
const text CITY_STOP = ",  ";

// The fixed text every column fill is cut from.
const text& padSpaces() {
  static const text spaces = spaceText(80);
  return spaces;
}

text fillTo(const text& line, int columns) {
  return joinText(line, takeLeft(padSpaces(), columns - textLength(line)));
}

// "from" counts only when it begins at least 15 bytes before the end of the text; when it is
// not found there, the position just past the range searched stands in for it.
int findFromPos(const text& entryText, int onAtPos) {
  int lastTried = textLength(entryText) - 15;
  for (int k = onAtPos; k <= lastTried; ++k) {
    if (holdsTextAt(entryText, k, FROM)) return k;
  }
  return onAtPos <= lastTried ? lastTried + 1 : onAtPos;
}

// The 8 bytes that end one byte before "from". Near the start of the text the window starts at
// its first byte and is filled up with spaces.
text cutLogonTime(const text& entryText, int fromPos) {
  text time = takeMiddle(entryText, std::max(1, fromPos - 9), TIME_LENGTH);
  return fillTo(time, TIME_LENGTH);
}

bool isNonZeroDigitAt(const text& s, int position) {
  return s.byteAt(position) >= '1' && s.byteAt(position) <= '9';
}

// The city stops at the first comma followed by two spaces, or at the first digit 1 to 9.
int findCityEnd(const text& entryText, int fromPos) {
  int length = textLength(entryText);
  for (int p = fromPos + 4; p <= length; ++p) {
    if (holdsTextAt(entryText, p, CITY_STOP)) return p;
    if (isNonZeroDigitAt(entryText, p)) return p;
  }
  return length + 1;
}

// The byte just after "from" is skipped. A city that ends on that very byte is empty; a city
// wider than its columns is cut to them.
text cutCity(const text& entryText, int fromPos) {
  int cityStart = fromPos + 5;
  int count = findCityEnd(entryText, fromPos) - cityStart;
  if (count < 0) return text();
  return takeLeft(takeMiddle(entryText, cityStart, count), CITY_COLUMNS);
}

// The first "BAUD" anywhere in the text, or else the first "BPS"; 0 when there is neither.
int findSpeedPos(const text& entryText) {
  int speedPos = findText(entryText, "BAUD", 1);
  if (speedPos == 0) speedPos = findText(entryText, "BPS", 1);
  return speedPos;
}

// The 12 bytes around the speed word lose their last two; a window that did not end in ",N"
// (an error-correcting connection) gets " MNP" in their place. Without a speed word after the
// first 6 bytes there is no window, and the field stays empty.
text cutSpeed(const text& entryText) {
  int speedPos = findSpeedPos(entryText);
  if (speedPos <= BYTES_BEFORE_SPEED_WORD) return text();
  text window = takeMiddle(entryText, speedPos - BYTES_BEFORE_SPEED_WORD, SPEED_WINDOW);
  text speed = takeLeft(window, textLength(window) - 2);
  if (!textEquals(takeRight(window, 2), ",N")) speed = joinText(speed, " MNP");
  return trimLeadingSpaces(speed);
}

}  // namespace

text layoutEntryLine(const text& entryText, int onAtPos, const text& callerName,
                     bool carrierDropped) {
  int fromPos = findFromPos(entryText, onAtPos);
  text line = fillTo(takeLeft(callerName, NAME_COLUMNS), NAME_COLUMNS);
  line = joinText(line, cutLogonTime(entryText, fromPos));
  // The gap before the city is the line's length less 30: three spaces, so the city begins in
  // column 37.
  line = joinText(line, takeLeft(padSpaces(), textLength(line) - 30));
  line = joinText(line, cutCity(entryText, fromPos));
  line = fillTo(line, LAST_FIELD_COLUMN - 1);
  return joinText(line, carrierDropped ? DROPPED_CARRIER : cutSpeed(entryText));
}

}  // namespace quorlist
