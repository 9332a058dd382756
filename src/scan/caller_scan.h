// The backward walk over the caller log that recognises caller entries, passes over sysop,
// denied and nameless logons, and hands every other call to a sink: the run wires the sink to
// the screen and the bulletin, a test to a recorder.
#pragma once

#include <cstdint>
#include <string_view>

#include "scan/caller_log.h"
#include "text/text.h"

namespace quorlist {

// Where the scan sends what it finds, in the order it finds it. For a listed call whose carrier
// dropped the calls are showDroppedCarrier, showEntryLine, writeEntryLine; for any other listed
// call showEntryLine, writeEntryLine. A notice may also come for an entry that is then passed
// over. `listedCount` is the number of entries listed before this one (0 for the first).
class ScanSink {
 public:
  virtual ~ScanSink() = default;
  // The bytes handed over live only for the call: copy them to keep them.
  virtual void showDroppedCarrier(std::string_view droppedName, double listedCount) = 0;
  virtual void showEntryLine(std::string_view entryLine, double listedCount) = 0;
  virtual void writeEntryLine(std::string_view entryLine) = 0;
};

// Walks `log` from record `recordCount` down to record 1 (a count below 1 fetches nothing),
// listing calls until `maxEntries` is met (a limit with a fraction, or below 0, is never met)
// or the records run out. Each record is fetched from the file as it is at that moment, so a
// record the board finishes meanwhile reads whole; records appended past `recordCount` are not
// visited, and the log is only read. Raises the run error of a failed fetch (the failure
// table's number at READ_CALLER_RECORD) and whatever the sink raises, as they are; the calls
// made on the sink before a failure stay made, and nothing follows them.
void scanCallerLog(CallerLog& log, std::int64_t recordCount, float maxEntries, ScanSink& sink);

// True when some count of listed calls meets `maxEntries`, so that it can end the listing: a
// whole number from 0 up.
bool listingLimitCanBeMet(float maxEntries);

}  // namespace quorlist
