// The fields are found by fixed words and offsets, as the board writes them: the time is the 8
// bytes in front of "from", the city runs from just after "from" to the first comma followed by
// two spaces or the first digit 1 to 9, and the speed is a 12-byte window around "BAUD" (or
// "BPS"). Callers type whatever they like into their name and city, so every field is also
// held to its columns when an entry breaks the board's pattern: the call is listed all the
// same, and the time, the city and the last field keep their columns.
//
// The line is laid out in its own buffer, filled with spaces first: each field is copied once
// into its columns, and what a field leaves free stays a space.
#include "scan/entry_line.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "text/sixteen_bytes.h"
#include "text/text.h"

namespace quorlist {

namespace {

inline constexpr int NAME_COLUMNS = 25;
inline constexpr int TIME_COLUMN = 26;
inline constexpr int TIME_LENGTH = 8;
inline constexpr int CITY_COLUMN = 37;
inline constexpr int CITY_COLUMNS = 24;
inline constexpr int LAST_FIELD_COLUMN = 61;
inline constexpr int SPEED_WINDOW = 12;
inline constexpr int BYTES_BEFORE_SPEED_WORD = 6;
// "from" counts only when it begins at least this many bytes before the end of the text.
inline constexpr int FROM_ROOM = 15;

constexpr std::string_view DROPPED_CARRIER = "DROPPED CARRIER!";
constexpr std::string_view FROM = "from";
constexpr std::string_view NO_ERROR_CORRECTION = ",N";
constexpr std::string_view ERROR_CORRECTION = " MNP";

std::size_t sizeOf(int count) {
  return static_cast<std::size_t>(count);
}

// At most `count` bytes of `s` from 1-based `start` on, fewer where `s` ends sooner; none when
// `start` lies past its end.
std::string_view middle(std::string_view s, int start, int count) {
  if (sizeOf(start) > s.size()) return {};
  return s.substr(sizeOf(start - 1), sizeOf(count));
}

void copyTo(char* line, int column, std::string_view bytes) {
  std::memcpy(line + column - 1, bytes.data(), bytes.size());
}

// "from" counts only when it begins at least FROM_ROOM bytes before the end of the text; when it
// is not found there, the position just past the range searched stands in for it.
int findFromPos(std::string_view entryText, int onAtPos) {
  int lastTried = static_cast<int>(entryText.size()) - FROM_ROOM;
  if (onAtPos > lastTried) return onAtPos;
  int found = findBytes(entryText.substr(0, sizeOf(lastTried) + FROM.size() - 1), FROM, onAtPos);
  return found != 0 ? found : lastTried + 1;
}

// The 8 bytes that end one byte before "from". Near the start of the text the window starts at
// its first byte; what it lacks stays spaces.
void placeLogonTime(char* line, std::string_view entryText, int fromPos) {
  copyTo(line, TIME_COLUMN, middle(entryText, std::max(1, fromPos - 9), TIME_LENGTH));
}

// The bytes that may end a city: the digits 1 to 9, and a comma when two spaces follow it.
constexpr std::array<bool, 256> CITY_STOPS = [] {
  std::array<bool, 256> stops{};
  for (unsigned char c = '1'; c <= '9'; ++c)
    stops[c] = true;
  stops[static_cast<unsigned char>(',')] = true;
  return stops;
}();

// Marks each of the 16 bytes from `from` that ends a city; the two bytes after them must be
// readable too.
void markCityStops(const char* from, SixteenBytes& marks) {
  SixteenBytes here;
  SixteenBytes next;
  SixteenBytes afterNext;
  loadSixteen(from, here);
  loadSixteen(from + 1, next);
  loadSixteen(from + 2, afterNext);
  marks = reinterpret_cast<SixteenBytes>(((here >= '1') & (here <= '9')) |
                                         ((here == ',') & (next == ' ') & (afterNext == ' ')));
}

// The city stops at the first comma followed by two spaces, or at the first digit 1 to 9,
// looked for from the byte after "from" on. A stop past `longest` bytes from the city's start
// would give the same cut as none: the search ends there. The bytes are looked at 16 at a time
// while the text holds the two after each of them, and one by one after that.
int findCityEnd(std::string_view entryText, int fromPos, int longest) {
  int length = static_cast<int>(entryText.size());
  int last = std::min(length, fromPos + 5 + longest - 1);
  int p = fromPos + 4;
  for (; p <= last && p - 1 + SIXTEEN + 2 <= length; p += SIXTEEN) {
    SixteenBytes marks;
    markCityStops(entryText.data() + (p - 1), marks);
    int lane = firstMarkedLane(marks, 0);
    if (lane < SIXTEEN) return std::min(p + lane, last + 1);
  }
  for (; p <= last; ++p) {
    char c = entryText[sizeOf(p - 1)];
    if (!CITY_STOPS[static_cast<unsigned char>(c)]) continue;
    if (c != ',') return p;
    if (p + 2 <= length && entryText[sizeOf(p)] == ' ' && entryText[sizeOf(p + 1)] == ' ') {
      return p;
    }
  }
  return last + 1;
}

// The byte just after "from" is skipped. A city that ends on that very byte is empty; a city
// wider than its columns is cut to them.
void placeCity(char* line, std::string_view entryText, int fromPos) {
  int cityStart = fromPos + 5;
  int count = findCityEnd(entryText, fromPos, CITY_COLUMNS) - cityStart;
  if (count <= 0) return;
  copyTo(line, CITY_COLUMN, middle(entryText, cityStart, std::min(count, CITY_COLUMNS)));
}

// The first "BAUD" anywhere in the text, or else the first "BPS"; 0 when there is neither.
int findSpeedPos(std::string_view entryText) {
  int speedPos = findBytes(entryText, "BAUD", 1);
  if (speedPos == 0) speedPos = findBytes(entryText, "BPS", 1);
  return speedPos;
}

// The 12 bytes around the speed word lose their last two; a window that did not end in ",N"
// (an error-correcting connection) gets " MNP" in their place; then the leading spaces go.
// Without a speed word after the first 6 bytes there is no window, and the field stays empty.
// The length of the speed placed from `line` on.
int placeSpeed(char* line, std::string_view entryText) {
  int speedPos = findSpeedPos(entryText);
  if (speedPos <= BYTES_BEFORE_SPEED_WORD) return 0;
  std::string_view window = middle(entryText, speedPos - BYTES_BEFORE_SPEED_WORD, SPEED_WINDOW);
  char speed[SPEED_WINDOW + ERROR_CORRECTION.size()];
  // The window holds the speed word, so it is longer than the two bytes it loses.
  if (window.size() <= NO_ERROR_CORRECTION.size()) return 0;
  std::size_t length =
      std::min<std::size_t>(window.size(), SPEED_WINDOW) - NO_ERROR_CORRECTION.size();
  std::memcpy(speed, window.data(), length);
  if (window.substr(length) != NO_ERROR_CORRECTION) {
    std::memcpy(speed + length, ERROR_CORRECTION.data(), ERROR_CORRECTION.size());
    length += ERROR_CORRECTION.size();
  }
  std::size_t first = 0;
  while (first < length && speed[first] == ' ')
    ++first;
  std::memcpy(line, speed + first, length - first);
  return static_cast<int>(length - first);
}

}  // namespace

EntryLine layoutEntryLine(std::string_view entryText, int onAtPos, std::string_view callerName,
                          bool carrierDropped) {
  EntryLine line;
  char* bytes = line.bytes_;
  std::memset(bytes, ' ', sizeOf(LAST_FIELD_COLUMN - 1));
  copyTo(bytes, 1, callerName.substr(0, NAME_COLUMNS));
  int fromPos = findFromPos(entryText, onAtPos);
  placeLogonTime(bytes, entryText, fromPos);
  placeCity(bytes, entryText, fromPos);
  char* lastField = bytes + LAST_FIELD_COLUMN - 1;
  int lastLength = static_cast<int>(DROPPED_CARRIER.size());
  if (carrierDropped) {
    std::memcpy(lastField, DROPPED_CARRIER.data(), DROPPED_CARRIER.size());
  } else {
    lastLength = placeSpeed(lastField, entryText);
  }
  line.length_ = LAST_FIELD_COLUMN - 1 + lastLength;
  return line;
}

}  // namespace quorlist
