// The scan walks from the newest record towards record 1. A record holding "on at" is the entry
// record of a logon; the record two below it is its status record ("Carrier dropped",
// "** LOGON DENIED **") and the record just below it is joined to it to give the entry's text.
// A listed or sysop entry moves the walk down by two, to its status record; any other record
// moves it down by one. The listing limit is tested after a listed entry (before it is
// counted) and at every skipped record, never after a sysop entry.
#include "scan/caller_scan.h"

#include <algorithm>

#include "scan/entry_line.h"

namespace quorlist {

namespace {

const text ON_AT = "on at";
const text CARRIER_DROPPED = "Carrier dropped";
const text LOGON_DENIED = "** LOGON DENIED **";
const text NAME_UNAVAILABLE = "NAME UNAVAILABLE";
const text SYSOP = "SYSOP";

enum class Outcome { SKIPPED, SYSOP_ENTRY, LISTED };

bool contains(const text& s, const text& pattern) {
  return findText(s, pattern, 1) != 0;
}

// The status and joined records of an entry at record 1 or 2 lie below the log's first record;
// they read as the empty text, so the oldest call is examined like any other.
text fetchRecordBelow(CallerLog& log, std::int64_t recordNumber) {
  if (recordNumber < 1) return text();
  return log.readCallerRecord(recordNumber);
}

// Only the byte 32 is trimmed: a byte 0 from a record read past the end of the file stays.
text trimTrailingSpaces(const text& s) {
  int last = textLength(s);
  while (last > 0 && s.byteAt(last) == ' ')
    --last;
  return takeLeft(s, last);
}

// The name as the dropped-carrier notice shows it: the bytes before "on at" less the one just
// before it. An entry record that begins with "on at" gives the empty name.
text cutDroppedName(const text& entryRecord) {
  return takeLeft(entryRecord, std::max(0, findText(entryRecord, ON_AT, 1) - 2));
}

struct Examination {
  CallerLog& log;
  ScanSink& sink;
  std::int64_t recordNumber;
  double listedCount;
};

Outcome examineRecord(const Examination& at) {
  bool carrierDropped = false;
  text entryRecord = at.log.readCallerRecord(at.recordNumber);
  if (!contains(entryRecord, ON_AT)) return Outcome::SKIPPED;

  text statusText = fetchRecordBelow(at.log, at.recordNumber - 2);
  if (contains(statusText, CARRIER_DROPPED)) {
    // From here on the denial is looked for in the entry record itself.
    statusText = at.log.readCallerRecord(at.recordNumber);
    text droppedName = cutDroppedName(statusText);
    if (textEquals(droppedName, SYSOP)) return Outcome::SYSOP_ENTRY;
    carrierDropped = true;
    at.sink.showDroppedCarrier(droppedName, at.listedCount);
  }
  if (contains(statusText, LOGON_DENIED)) return Outcome::SKIPPED;

  text joinedRecord = fetchRecordBelow(at.log, at.recordNumber - 1);
  text entryText = trimTrailingSpaces(joinText(entryRecord, joinedRecord));
  int onAtPos = findText(entryText, ON_AT, 1);
  text callerName = takeLeft(entryText, onAtPos - 1);
  if (contains(callerName, NAME_UNAVAILABLE)) return Outcome::SKIPPED;
  if (contains(callerName, SYSOP)) return Outcome::SYSOP_ENTRY;

  text entryLine = layoutEntryLine(entryText, onAtPos, callerName, carrierDropped);
  at.sink.showEntryLine(entryLine, at.listedCount);
  at.sink.writeEntryLine(entryLine);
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
