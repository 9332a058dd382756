#include "scan/caller_scan.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "testing/caller_records.h"
#include "testing/catch_run_error.h"
#include "testing/host_errors.h"
#include "testing/memory_file_system.h"
#include "testing/recording_sink.h"

namespace quorlist {
namespace {

using testing::callerRecord;
using testing::expectRunError;
using testing::joinCalls;
using testing::JOINED_TEXT;
using testing::lineWithName;
using testing::listedLine;
using testing::logFromNewest;
using testing::logonLine;
using testing::MemoryFileSystem;
using testing::noticeFor;
using testing::RecordingSink;
using testing::shownLine;
using testing::SinkCall;
using testing::threeRecordCall;
using testing::twoRecordCall;
using testing::writtenLine;
using Records = std::vector<std::string>;
using Lines = std::vector<std::string>;
using Calls = std::vector<SinkCall>;

const std::string LOG_PATH = "CALLERS.LOG";
const std::string CARRIER_DROPPED = "     Carrier dropped";
const std::string LOGON_DENIED = "** LOGON DENIED **";

// Remembers which caller record every read fetched.
class RecordingFileSystem : public MemoryFileSystem {
 public:
  SystemAnswer readAt(int handle, std::uint64_t offset, char* buffer, std::size_t size) override {
    fetchedRecords.push_back(static_cast<std::int64_t>(offset / RECORD_SIZE) + 1);
    return MemoryFileSystem::readAt(handle, offset, buffer, size);
  }
  std::vector<std::int64_t> fetchedRecords;
};

class CallerScan : public ::testing::Test {
 protected:
  // Opens a log of these bytes straight over the file system, scans from the record count
  // taken at the open into the recording sink, and gives back the lines written.
  Lines scan(const std::string& logBytes, float maxEntries) {
    fileSystem.addFile(LOG_PATH, logBytes);
    SystemAnswer opened = fileSystem.openFile(LOG_PATH, OpenMode::READ_CREATE);
    RecordFile logFile(fileSystem, static_cast<int>(opened.value), RECORD_SIZE);
    CallerLog log(logFile);
    std::int64_t recordCount =
        recordCountForLength(logFile.fileLength(Position::MEASURE_CALLER_LOG));
    scanCallerLog(log, recordCount, maxEntries, sink);
    return sink.writtenLines();
  }
  Lines scan(const Records& recordsNewestFirst, float maxEntries) {
    return scan(logFromNewest(recordsNewestFirst), maxEntries);
  }

  // A fresh file system and sink for the next case of a table.
  void reset() {
    fileSystem = RecordingFileSystem();
    sink = RecordingSink();
  }

  RecordingFileSystem fileSystem;
  RecordingSink sink;
};

// Records 10 down to 1: EVE with a dropped carrier, a sysop logon, DAN denied.
const Records WORKED_EXAMPLE = {
    callerRecord(logonLine("EVE")),   callerRecord(JOINED_TEXT), callerRecord(CARRIER_DROPPED),
    callerRecord(logonLine("SYSOP")), callerRecord(JOINED_TEXT), callerRecord("Logoff 20:11:45"),
    callerRecord(logonLine("DAN")),   callerRecord(JOINED_TEXT), callerRecord(LOGON_DENIED),
    callerRecord("Board started"),
};

TEST_F(CallerScan, WalksTheLogAndListsOneCall) {
  EXPECT_EQ(scan(WORKED_EXAMPLE, 5), Lines{listedLine("EVE", "DROPPED CARRIER!")});
  // Per examination: the entry record, its status record, the entry record again after a
  // dropped carrier, the joined record. A listed or sysop entry moves down by two, a skip by one.
  EXPECT_EQ(fileSystem.fetchedRecords,
            (std::vector<std::int64_t>{10, 8, 10, 9, 8, 7, 5, 6, 5, 4, 2, 3, 2, 1}));
  // The notice, then the line in its place, then the bulletin's copy.
  const std::string line = listedLine("EVE", "DROPPED CARRIER!");
  EXPECT_EQ(sink.calls, (Calls{noticeFor("EVE", 0), shownLine(line, 0), writtenLine(line)}));
}

// Each listed call is shown with the count of calls listed before it. A notice for an entry
// that is then passed over carries the count the next listed call would have.
TEST_F(CallerScan, EntryRowsAndNotices) {
  struct Case {
    std::string entryRecord;
    std::optional<std::string> noticeName;
  } cases[] = {
      {logonLine("ASST SYSOP"), "ASST SYSOP"},
      {logonLine("SYSOP "), "SYSOP "},
      {logonLine("SYSOP"), std::nullopt},
      {logonLine("NAME UNAVAILABLE"), "NAME UNAVAILABLE"},
      {"Xon at 21:04:33 from LA,  2400 BAUD,N " + LOGON_DENIED, ""},
      {"on at 21:04:33 from LA,  2400 BAUD,N " + LOGON_DENIED, ""},
  };
  for (const Case& c : cases) {
    reset();
    Records records = joinCalls(
        {threeRecordCall("ANN"),
         {callerRecord(c.entryRecord), callerRecord(JOINED_TEXT), callerRecord(CARRIER_DROPPED)}});
    Calls expected = {shownLine(listedLine("ANN"), 0), writtenLine(listedLine("ANN"))};
    if (c.noticeName) expected.push_back(noticeFor(*c.noticeName, 1));
    EXPECT_EQ(scan(records, -1), Lines{listedLine("ANN")}) << c.entryRecord;
    EXPECT_EQ(sink.calls, expected) << c.entryRecord;
  }
}

TEST_F(CallerScan, LimitZeroEndsRightAfterTheFirstListedCall) {
  EXPECT_EQ(scan(WORKED_EXAMPLE, 0), Lines{listedLine("EVE", "DROPPED CARRIER!")});
  EXPECT_EQ(fileSystem.fetchedRecords, (std::vector<std::int64_t>{10, 8, 10, 9}));
}

// The limit is tested after a listed call before it is counted, and at every skipped record:
// on a log of two-record calls one call more than the limit is listed, on a log of three-record
// calls the status record below a listed call ends the scan at the limit.
TEST_F(CallerScan, ListingLimit) {
  const std::vector<std::string> names = {"ANN", "BOB", "CAL", "DEB", "ED", "FAY"};
  struct Case {
    float maxEntries;
    std::size_t onTwoRecordLog;
    std::size_t onThreeRecordLog;
  } cases[] = {{0, 1, 1}, {1, 2, 1}, {2, 3, 2}, {5, 6, 5}, {6, 6, 6}, {2.5F, 6, 6}, {-1, 6, 6}};
  for (const Case& c : cases) {
    for (bool threeRecords : {false, true}) {
      std::vector<Records> calls;
      for (const std::string& name : names)
        calls.push_back(threeRecords ? threeRecordCall(name) : twoRecordCall(name));
      Lines expected;
      for (std::size_t i = 0; i < (threeRecords ? c.onThreeRecordLog : c.onTwoRecordLog); ++i)
        expected.push_back(listedLine(names[i]));

      reset();
      EXPECT_EQ(scan(joinCalls(calls), c.maxEntries), expected)
          << "maxEntries " << c.maxEntries << (threeRecords ? " three" : " two") << "-record calls";
    }
  }
}

TEST_F(CallerScan, NewestRecordWithoutLogon) {
  Records records = joinCalls({{callerRecord("Board started")},
                               twoRecordCall("ANN"),
                               twoRecordCall("BOB"),
                               twoRecordCall("CAL")});
  EXPECT_EQ(scan(records, 0), Lines{});
  reset();
  EXPECT_EQ(scan(records, 1), (Lines{listedLine("ANN"), listedLine("BOB")}));
}

// The record just below each entry holds another caller's logon (BOB), which the scan reaches
// only when it moves down by one: a skipped entry lists BOB, a sysop entry moves on to its
// status record and lists neither.
TEST_F(CallerScan, WhoIsPassedOver) {
  struct Case {
    std::string entryRecord;
    std::string status;
    Lines expected;
  } cases[] = {
      {logonLine("SYSOP"), "Logoff", {listedLine("ANN")}},
      {logonLine("ASST SYSOP"), "Logoff", {listedLine("ANN")}},
      {logonLine("SYSOPHIA"), "Logoff", {listedLine("ANN")}},
      {logonLine("SYSOP"), CARRIER_DROPPED, {listedLine("ANN")}},
      {logonLine("ASST SYSOP"), CARRIER_DROPPED, {listedLine("ANN")}},
      // The name before the two spaces is not exactly SYSOP: the notice comes, then the pass.
      {logonLine("SYSOP "), CARRIER_DROPPED, {listedLine("ANN")}},
      {logonLine("Sysop"), "Logoff", {listedLine("Sysop"), listedLine("ANN")}},
      {logonLine("EVE"),
       CARRIER_DROPPED,
       {listedLine("EVE", "DROPPED CARRIER!"), listedLine("ANN")}},
      {logonLine("NAME UNAVAILABLE"), "Logoff", {listedLine("BOB"), listedLine("ANN")}},
      {logonLine("EVE"), LOGON_DENIED, {listedLine("BOB"), listedLine("ANN")}},
      {"lemon atlas on at 21:04:33 from RIVERTON, WY,  2400 BAUD,N",
       "Logoff",
       {lineWithName("lem", "2400 BAUD"), listedLine("ANN")}},
  };
  for (const Case& c : cases) {
    reset();
    Records records = joinCalls({{callerRecord(c.entryRecord), callerRecord(logonLine("BOB")),
                                  callerRecord(c.status), callerRecord("Logoff")},
                                 threeRecordCall("ANN")});
    EXPECT_EQ(scan(records, -1), c.expected) << c.entryRecord << " / " << c.status;
  }
}

// No limit test follows a sysop entry: with a limit of 0 the call below it is still listed,
// while a skipped record ends the scan at once.
TEST_F(CallerScan, SysopEntryRunsNoLimitTest) {
  EXPECT_EQ(
      scan(joinCalls({twoRecordCall("SYSOP"), twoRecordCall("ANN"), twoRecordCall("BOB")}), 0),
      Lines{listedLine("ANN")});
  reset();
  EXPECT_EQ(scan(joinCalls({twoRecordCall("NAME UNAVAILABLE"), twoRecordCall("ANN")}), 0), Lines{});
}

// Only the status record's "Carrier dropped" counts; after it the denial is looked for in the
// entry record itself. A dropped carrier belongs to its own entry alone.
TEST_F(CallerScan, MarksCountOnlyInTheirRecords) {
  const std::string laLine = "ANN on at 21:04:33 from LA,  2400 BAUD,N";
  auto laListed = [](const std::string& lastField) {
    std::string line = "ANN                      21:04:33   LA";
    line.resize(60, ' ');
    return line + lastField;
  };
  struct Case {
    Records records;
    Lines expected;
  } cases[] = {
      {{callerRecord(logonLine("ANN")), callerRecord(CARRIER_DROPPED), callerRecord("Logoff")},
       {listedLine("ANN")}},
      {{callerRecord(logonLine("ANN")), callerRecord(LOGON_DENIED), callerRecord("Logoff")},
       {listedLine("ANN")}},
      {{callerRecord(laLine + " Carrier dropped"), callerRecord(JOINED_TEXT),
        callerRecord("Logoff")},
       {laListed("2400 BAUD")}},
      {{callerRecord(laLine + " " + LOGON_DENIED), callerRecord(JOINED_TEXT),
        callerRecord("Logoff")},
       {laListed("2400 BAUD")}},
      {{callerRecord(laLine + " " + LOGON_DENIED), callerRecord(JOINED_TEXT),
        callerRecord(CARRIER_DROPPED)},
       {}},
      {joinCalls({threeRecordCall("NAME UNAVAILABLE", CARRIER_DROPPED), threeRecordCall("BOB")}),
       {listedLine("BOB")}},
      {joinCalls({threeRecordCall("ANN", CARRIER_DROPPED), threeRecordCall("BOB")}),
       {listedLine("ANN", "DROPPED CARRIER!"), listedLine("BOB")}},
  };
  for (const Case& c : cases) {
    reset();
    EXPECT_EQ(scan(c.records, -1), c.expected) << c.records.front();
  }
}

// Trailing spaces of the two records are cut from the entry's text, bytes of value 0 are not:
// with "BPS" the byte after the N decides the speed field.
TEST_F(CallerScan, TrailingSpacesOfTheEntryTextAreCut) {
  const std::string bpsLine = "EVE on at 21:04:33 from RIVERTON, WY,  9600 BPS,N";
  struct Case {
    std::string log;
    std::string speed;
  } cases[] = {
      {logFromNewest({callerRecord(bpsLine), callerRecord("")}), "9600 BPS"},
      {logFromNewest({callerRecord(bpsLine), callerRecord(JOINED_TEXT)}), "9600 BPS, MNP"},
      {logFromNewest({callerRecord(bpsLine)}), "9600 BPS"},
      // A short last record is filled up with zeros; at record 1 nothing is joined to it.
      {bpsLine, "9600 BPS, MNP"},
  };
  for (const Case& c : cases) {
    reset();
    EXPECT_EQ(scan(c.log, -1), Lines{listedLine("EVE", c.speed)}) << c.log.size() << " bytes";
  }
}

// An entry at record 1 or 2 is listed like any other; no record below 1 is fetched.
TEST_F(CallerScan, OldestCallsOfTheLog) {
  struct Case {
    Records records;
    std::vector<std::int64_t> fetched;
  } cases[] = {
      {{callerRecord(logonLine("ANN"))}, {1}},
      {twoRecordCall("ANN"), {2, 1}},
      {threeRecordCall("ANN"), {3, 1, 2, 1}},
      {threeRecordCall("ANN", CARRIER_DROPPED), {3, 1, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    reset();
    Lines lines = scan(c.records, -1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 4), "ANN ");
    EXPECT_EQ(fileSystem.fetchedRecords, c.fetched);
  }
}

TEST_F(CallerScan, LogWithoutACountedRecordFetchesNothing) {
  for (std::string log : {std::string(), logonLine("ANN").substr(0, 32)}) {
    reset();
    EXPECT_EQ(scan(log, -1), Lines{});
    EXPECT_TRUE(fileSystem.fetchedRecords.empty());
  }
}

// An entry record that begins with "on at", or has one byte before it, gives an empty name to
// the dropped-carrier notice; the call is listed all the same.
TEST_F(CallerScan, DroppedCarrierWithoutAName) {
  for (std::string before : {"", "X"}) {
    reset();
    std::string entry = before + "on at 21:04:33 from RIVERTON, WY,  2400 BAUD,N";
    Lines lines = scan(
        Records{callerRecord(entry), callerRecord(JOINED_TEXT), callerRecord(CARRIER_DROPPED)}, -1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], lineWithName(before, "DROPPED CARRIER!"));
  }
}

TEST_F(CallerScan, ManyListedCallsAllReachTheBulletin) {
  std::vector<Records> calls;
  for (int i = 0; i < 30; ++i)
    calls.push_back(
        threeRecordCall("CALLER " + std::to_string(i), i % 7 == 0 ? CARRIER_DROPPED : "Logoff"));
  EXPECT_EQ(scan(joinCalls(calls), -1).size(), 30u);
  // Each line is shown with its count, past the screen's entry rows as well.
  double count = 0;
  for (const SinkCall& call : sink.calls) {
    if (call.kind != SinkCall::Kind::SHOWN_LINE) continue;
    EXPECT_EQ(call.listedCount, count) << call;
    ++count;
  }
  EXPECT_EQ(count, 30);
}

// A log past the 16-bit record numbers is still scanned from its newest record.
TEST_F(CallerScan, LogBeyondSixteenBitRecordNumbers) {
  std::string log(std::size_t{64} * 32767, ' ');
  log += logFromNewest(twoRecordCall("ANN"));
  EXPECT_EQ(scan(log, 0), Lines{listedLine("ANN")});
  EXPECT_EQ(fileSystem.fetchedRecords, (std::vector<std::int64_t>{32769, 32767, 32768}));
}

// A sink that refuses a line stops the scan there: the error goes on to the error stop and
// the calls before it stay made.
TEST_F(CallerScan, RefusedLineStopsTheScan) {
  Records records =
      joinCalls({threeRecordCall("ANN"), threeRecordCall("BOB"), threeRecordCall("CAL")});
  sink.refuseWrittenLine(2, DISK_FULL, Position::WRITE_ENTRY_LINE);
  expectRunError(DISK_FULL, Position::WRITE_ENTRY_LINE, [&] { scan(records, -1); });
  EXPECT_EQ(sink.calls, (Calls{shownLine(listedLine("ANN"), 0), writtenLine(listedLine("ANN")),
                               shownLine(listedLine("BOB"), 1)}));
}

TEST_F(CallerScan, ReadFailureKeepsTheLinesWritten) {
  Records records = joinCalls({threeRecordCall("ANN"), threeRecordCall("BOB")});
  fileSystem.beforeEachRead([this] {
    if (fileSystem.fetchedRecords.size() == 4)
      fileSystem.failReads(LOG_PATH, testing::mediaFailureError());
  });
  expectRunError(MEDIA_ERROR, Position::READ_CALLER_RECORD, [&] { scan(records, -1); });
  EXPECT_EQ(sink.writtenLines(), Lines{listedLine("ANN")});
}

// The board appends while the run scans: the scan starts at the record counted at the open,
// and every fetch reads the file as it is by then.
TEST_F(CallerScan, LogThatGrowsDuringTheScan) {
  std::string bobEntry = callerRecord(logonLine("BOB"));
  std::string log = logFromNewest(joinCalls({{callerRecord(JOINED_TEXT), callerRecord("Logoff")},
                                             threeRecordCall("ANN")})) +
                    bobEntry.substr(0, 40);  // the board is in the middle of BOB's speed
  bool appended = false;
  fileSystem.beforeEachRead([&] {
    if (appended) return;
    appended = true;
    fileSystem.appendToFile(LOG_PATH, bobEntry.substr(40) + logFromNewest(threeRecordCall("CAL")));
  });
  EXPECT_EQ(scan(log, -1), (Lines{listedLine("BOB"), listedLine("ANN")}));
  EXPECT_EQ(fileSystem.fetchedRecords.front(), 6);
}

TEST(ListingLimit, OnlyAWholeNumberFromZeroUpCanBeMet) {
  const std::pair<float, bool> LIMITS[] = {
      {10.0F, true}, {0.0F, true}, {1E30F, true}, {-1.0F, false}, {2.5F, false}, {-0.5F, false},
  };
  for (const auto& [limit, met] : LIMITS)
    EXPECT_EQ(listingLimitCanBeMet(limit), met) << limit;
}

}  // namespace
}  // namespace quorlist
