/*
 * Checks how a log's length becomes a record count and how single records are fetched, over an
 * in-memory file system that counts reads and can be made to fail. The fixture's tests build a
 * CallerLog directly on an opened handle, to look at the fetch alone; the OpenCallerLog tests go
 * through FileAccess and cover creating, measuring and refusing the log. Expected records are
 * compared byte by byte, zeros included.
 */
#include "scan/caller_log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "files/file_access.h"
#include "testing/catch_run_error.h"
#include "testing/host_errors.h"
#include "testing/memory_file_system.h"
#include "testing/texts.h"

namespace quorlist {
namespace {

using testing::bytesOf;
using testing::expectRunError;
using testing::MemoryFileSystem;

const std::string LOG_PATH = "CALLERS.LOG";

std::string zeros(std::size_t count) {
  // Built by count, because a literal of zero bytes would end at its first one.
  return std::string(count, '\0');
}

// A log of the bytes given, opened straight over the in-memory file system.
class CallerLogFile : public ::testing::Test {
 protected:
  CallerLog openLog(const std::string& bytes) {
    fileSystem.addFile(LOG_PATH, bytes);
    SystemAnswer opened = fileSystem.openFile(LOG_PATH, OpenMode::READ_CREATE);
    return CallerLog(RecordFile(fileSystem, static_cast<int>(opened.value), RECORD_SIZE));
  }

  MemoryFileSystem fileSystem;
};

// At the 16-bit edge, 2097119 is 32767 records and 31 bytes, less than half, and stays at 32767;
// one byte more is an exact half after an odd count and goes up to 32768.
TEST(RecordCount, QuotientRoundedHalvesToEven) {
  struct Case {
    std::uint64_t fileLength;
    std::int64_t recordCount;
  } cases[] = {
      {0, 0},
      {31, 0},
      {32, 0},  // half of record 1 after 0 whole ones: to the even 0
      {33, 1},
      {64, 1},
      {95, 1},
      {96, 2},  // half after 1 whole record: to the even 2
      {100, 2},
      {160, 2},  // half after 2 whole records: stays at 2
      {161, 3},
      {224, 4},
      {3200, 50},
      {2097119, 32767},
      // Beyond the 16-bit record numbers the count goes on, so the scan still starts at the
      // newest record.
      {2097120, 32768},
      {2097152, 32768},
      {2097184, 32768},
      {2097185, 32769},
      {std::uint64_t{64} * 5000000 + 40, 5000001},
  };
  for (const Case& c : cases)
    EXPECT_EQ(recordCountForLength(c.fileLength), c.recordCount) << c.fileLength;
}

// Record 2 starts at byte 64, so a 100-byte log has 36 bytes of it and the other 28 are zeros.
// Record 500 starts at byte 31936, far past the end, and comes back as zeros without an error.
TEST_F(CallerLogFile, RecordsArePaddedWithZerosWhereTheFileEnds) {
  std::string first(64, 'A');
  std::string second(36, 'B');
  struct Case {
    std::string log;
    std::int64_t recordNumber;
    std::string expected;
  } cases[] = {
      {first + second, 1, first},
      {first + second, 2, second + zeros(28)},  // a 100-byte log
      {first + second, 3, zeros(64)},
      {first + second, 500, zeros(64)},
      {std::string(33, 'C'), 1, std::string(33, 'C') + zeros(31)},
      {"", 1, zeros(64)},
      // Trailing spaces and zeros inside the file are bytes like any other.
      {std::string(1, 'X').append(63, ' '), 1, std::string(1, 'X').append(63, ' ')},
  };
  for (const Case& c : cases) {
    CallerLog log = openLog(c.log);
    EXPECT_EQ(bytesOf(log.readCallerRecord(c.recordNumber)), c.expected)
        << c.log.size() << " bytes, record " << c.recordNumber;
  }
}

// The number has to be checked before the offset is worked out: for record 0 the unsigned offset
// would wrap round to a huge value instead of failing.
TEST_F(CallerLogFile, RecordBelowOneIsRunError63WithoutARead) {
  CallerLog log = openLog(std::string(128, 'A'));
  for (std::int64_t recordNumber : {0, -1, -32768}) {
    int readsBefore = fileSystem.readCalls();
    SCOPED_TRACE(recordNumber);
    expectRunError(RECORD_BELOW_ONE, Position::READ_CALLER_RECORD,
                   [&] { log.readCallerRecord(recordNumber); });
    EXPECT_EQ(fileSystem.readCalls(), readsBefore);
  }
}

TEST_F(CallerLogFile, EveryFetchIsOneReadOfTheFileAsItIsNow) {
  CallerLog log = openLog(std::string(64, 'A') + std::string(40, 'B'));
  text before = log.readCallerRecord(2);
  EXPECT_EQ(log.readCallerRecord(2), before);
  EXPECT_EQ(fileSystem.readCalls(), 2);

  // Bytes 104 to 133 are added: 24 of them fill up record 2 and the last 6 begin record 3.
  fileSystem.appendToFile(LOG_PATH, std::string(30, 'C'));
  EXPECT_EQ(bytesOf(log.readCallerRecord(2)), std::string(40, 'B') + std::string(24, 'C'));
  EXPECT_EQ(bytesOf(before), std::string(40, 'B') + zeros(24));  // a fetched text stays as it was
  EXPECT_EQ(bytesOf(log.readCallerRecord(3)), std::string(6, 'C') + zeros(58));
  EXPECT_EQ(fileSystem.readCalls(), 4);
}

TEST_F(CallerLogFile, ReadFailureStopsAtTheFetch) {
  CallerLog log = openLog(std::string(64, 'A'));
  // Set after the open, so that the failure meets the fetch.
  fileSystem.failReads(LOG_PATH, testing::mediaFailureError());
  expectRunError(MEDIA_ERROR, Position::READ_CALLER_RECORD, [&] { log.readCallerRecord(1); });
}

TEST(OpenCallerLog, MissingLogIsCreatedEmptyAndCountsNoRecord) {
  MemoryFileSystem fileSystem;
  FileAccess files(fileSystem);
  OpenedCallerLog opened = openCallerLog(files, "CALLERS.LOG");
  EXPECT_EQ(opened.recordCount, 0);
  EXPECT_TRUE(fileSystem.exists(LOG_PATH));
  EXPECT_EQ(fileSystem.contents(LOG_PATH), "");
}

TEST(OpenCallerLog, CountIsTakenOnceAtTheOpen) {
  MemoryFileSystem fileSystem;
  fileSystem.addFile(LOG_PATH, std::string(3200, ' '));
  FileAccess files(fileSystem);
  OpenedCallerLog opened = openCallerLog(files, "CALLERS.LOG");
  EXPECT_EQ(opened.recordCount, 50);
  // Ten more records arrive, but the count is a plain number taken at the open. Record 51 can
  // still be fetched, since the fetch does not look at the count.
  fileSystem.appendToFile(LOG_PATH, std::string(640, 'N'));
  EXPECT_EQ(opened.recordCount, 50);
  EXPECT_EQ(bytesOf(opened.log.readCallerRecord(51)), std::string(64, 'N'));
  EXPECT_EQ(fileSystem.contents(LOG_PATH).size(), 3840u);  // the run never writes to the log
}

TEST(OpenCallerLog, RefusedOpenStopsAtTheOpen) {
  struct Case {
    text path;
    int errorNumber;
  } cases[] = {{"", 64}, {"CALL*.LOG", 64}, {"NODIR/CALLERS.LOG", 76}};
  // An empty name and one with a wildcard give error 64, a missing directory error 76; all three
  // are raised at the open, before anything is measured.
  for (const Case& c : cases) {
    MemoryFileSystem fileSystem;
    FileAccess files(fileSystem);
    SCOPED_TRACE(bytesOf(c.path));
    expectRunError(c.errorNumber, Position::OPEN_CALLER_LOG, [&] { openCallerLog(files, c.path); });
  }
}

}  // namespace
}  // namespace quorlist
