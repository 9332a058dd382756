// The scan walks from the newest record towards record 1. A record holding "on at" is the entry
// record of a logon; the record two below it is its status record ("Carrier dropped",
// "** LOGON DENIED **") and the record just below it is joined to it to give the entry's text.
// A listed or sysop entry moves the walk down by two, to its status record; any other record
// moves it down by one. The listing limit is tested after a listed entry (before it is
// counted) and at every skipped record, never after a sysop entry.
#include "scan/caller_scan.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "scan/entry_line.h"

namespace quorlist {

namespace {

constexpr std::string_view ON_AT = "on at";
constexpr std::string_view CARRIER_DROPPED = "Carrier dropped";
constexpr std::string_view LOGON_DENIED = "** LOGON DENIED **";
constexpr std::string_view NAME_UNAVAILABLE = "NAME UNAVAILABLE";
constexpr std::string_view SYSOP = "SYSOP";

enum class Outcome { SKIPPED, SYSOP_ENTRY, LISTED };

bool contains(std::string_view s, std::string_view pattern) {
  return findBytes(s, pattern, 1) != 0;
}

// The status and joined records of an entry at record 1 or 2 lie below the log's first record;
// they read as no bytes at all, so the oldest call is examined like any other.
std::string_view fetchRecordBelow(CallerLog& log, std::int64_t recordNumber, char* bytes) {
  if (recordNumber < 1) return {};
  log.readCallerRecordInto(recordNumber, bytes);
  return {bytes, RECORD_SIZE};
}

// Only the byte 32 is trimmed: a byte 0 from a record read past the end of the file stays.
// The spaces that fill a record's end are passed over 8 at a time.
std::string_view trimTrailingSpaces(std::string_view s) {
  constexpr std::uint64_t EIGHT_SPACES = 0x2020202020202020U;
  std::size_t last = s.size();
  for (std::uint64_t word = 0; last >= sizeof word; last -= sizeof word) {
    std::memcpy(&word, s.data() + last - sizeof word, sizeof word);
    if (word != EIGHT_SPACES) break;
  }
  while (last > 0 && s[last - 1] == ' ')
    --last;
  return s.substr(0, last);
}

// The name as the dropped-carrier notice shows it: the bytes before "on at" less the one just
// before it. An entry record that begins with "on at" gives the empty name.
std::string_view cutDroppedName(std::string_view entryRecord) {
  return entryRecord.substr(
      0, static_cast<std::size_t>(std::max(0, findBytes(entryRecord, ON_AT, 1) - 2)));
}

struct Examination {
  CallerLog& log;
  ScanSink& sink;
  std::int64_t recordNumber;
  double listedCount;
};

// The entry record and the record just below it are read side by side into one buffer, so
// that the entry's text is that buffer's bytes, trailing spaces left out, with nothing copied.
Outcome examineRecord(const Examination& at) {
  bool carrierDropped = false;
  char entry[2 * RECORD_SIZE];
  at.log.readCallerRecordInto(at.recordNumber, entry);
  std::string_view entryRecord(entry, RECORD_SIZE);
  // The first "on at" of the record is also the first of the entry's text: one that began in
  // the joined record would start after it.
  int onAtPos = findBytes(entryRecord, ON_AT, 1);
  if (onAtPos == 0) return Outcome::SKIPPED;

  char statusBytes[RECORD_SIZE];
  std::string_view statusText = fetchRecordBelow(at.log, at.recordNumber - 2, statusBytes);
  if (contains(statusText, CARRIER_DROPPED)) {
    // From here on the denial is looked for in the entry record itself, read once more.
    at.log.readCallerRecordInto(at.recordNumber, statusBytes);
    statusText = std::string_view(statusBytes, RECORD_SIZE);
    std::string_view droppedName = cutDroppedName(statusText);
    if (droppedName == SYSOP) return Outcome::SYSOP_ENTRY;
    carrierDropped = true;
    at.sink.showDroppedCarrier(droppedName, at.listedCount);
  }
  if (contains(statusText, LOGON_DENIED)) return Outcome::SKIPPED;

  std::size_t entryLength =
      RECORD_SIZE + fetchRecordBelow(at.log, at.recordNumber - 1, entry + RECORD_SIZE).size();
  std::string_view entryText = trimTrailingSpaces(std::string_view(entry, entryLength));
  std::string_view callerName = entryText.substr(0, static_cast<std::size_t>(onAtPos - 1));
  if (contains(callerName, NAME_UNAVAILABLE)) return Outcome::SKIPPED;
  if (contains(callerName, SYSOP)) return Outcome::SYSOP_ENTRY;

  EntryLine entryLine = layoutEntryLine(entryText, onAtPos, callerName, carrierDropped);
  at.sink.showEntryLine(entryLine.bytes(), at.listedCount);
  at.sink.writeEntryLine(entryLine.bytes());
  return Outcome::LISTED;
}

// Whole counts are held exactly, so a limit with a fraction, or below 0, is never met.
bool limitIsMet(double listedCount, double limit) {
  return listedCount == limit;
}

}  // namespace

bool listingLimitCanBeMet(float maxEntries) {
  const double limit = static_cast<double>(maxEntries);
  // Beyond 2^53 every double is whole; the scan's count never gets near.
  constexpr double WHOLE_FROM = 9007199254740992.0;
  return limit >= 0 &&
         (limit >= WHOLE_FROM || static_cast<double>(static_cast<std::int64_t>(limit)) == limit);
}

void scanCallerLog(CallerLog& log, std::int64_t recordCount, float maxEntries, ScanSink& sink) {
  const double limit = static_cast<double>(maxEntries);
  std::int64_t recordNumber = recordCount;
  double listedCount = 0;
  while (recordNumber >= 1) {
    switch (examineRecord(Examination{log, sink, recordNumber, listedCount})) {
      case Outcome::LISTED:
        recordNumber -= 2;
        if (limitIsMet(listedCount, limit)) return;
        listedCount += 1;
        break;
      case Outcome::SYSOP_ENTRY:
        recordNumber -= 2;
        break;
      case Outcome::SKIPPED:
        if (limitIsMet(listedCount, limit)) return;
        recordNumber -= 1;
        break;
    }
  }
}

}  // namespace quorlist
