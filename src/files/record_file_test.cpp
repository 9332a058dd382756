/*
 * Checks record reads against a file held in memory, opened through FileAccess as a record input.
 * The tests cover reads at and past the end, a file that grows between open and read, and system
 * errors that surface as run errors with the position handed in.
 */
#include "files/record_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "files/file_access.h"
#include "testing/catch_run_error.h"
#include "testing/memory_file_system.h"

namespace quorlist {
namespace {

using testing::expectRunError;
using testing::MemoryFileSystem;

class RecordFileTest : public ::testing::Test {
 protected:
  RecordFileTest() {
    // Two whole records of 64 bytes and half a third, 160 bytes in all.
    fileSystem.addFile("CALLER.LOG",
                       std::string(64, '1') + std::string(64, '2') + std::string(32, '3'));
  }

  RecordFile open() { return files.openRecordInput("CALLER.LOG", 64, Position::OPEN_CALLER_LOG); }

  // Declared before the file access, which is constructed from it.
  MemoryFileSystem fileSystem;
  FileAccess files{fileSystem};
};

TEST_F(RecordFileTest, ReadsRecordsAtTheirOffsetsAndLessAtTheEnd) {
  RecordFile log = open();
  EXPECT_EQ(log.fileLength(Position::MEASURE_CALLER_LOG), 160u);
  EXPECT_EQ(log.readRecordBytes(0, Position::READ_CALLER_RECORD), std::string(64, '1'));
  EXPECT_EQ(log.readRecordBytes(64, Position::READ_CALLER_RECORD), std::string(64, '2'));
  EXPECT_EQ(log.readRecordBytes(128, Position::READ_CALLER_RECORD), std::string(32, '3'));
  EXPECT_EQ(log.readRecordBytes(160, Position::READ_CALLER_RECORD), "");
  // One read for each call, the empty one at the end included; asking for the length adds none.
  EXPECT_EQ(fileSystem.readCalls(), 4);
}

TEST_F(RecordFileTest, SeesWhatTheBoardWritesMeanwhile) {
  RecordFile log = open();
  // The append runs before the read is answered, so the half record at 128 is already 64 bytes
  // long when it is fetched.
  fileSystem.beforeEachRead([&] { fileSystem.appendToFile("CALLER.LOG", std::string(32, '4')); });
  EXPECT_EQ(log.readRecordBytes(128, Position::READ_CALLER_RECORD),
            std::string(32, '3') + std::string(32, '4'));
  EXPECT_EQ(log.fileLength(Position::MEASURE_CALLER_LOG), 192u);
}

TEST_F(RecordFileTest, AFailedReadStopsWithItsNumber) {
  RecordFile log = open();
  fileSystem.failReads("CALLER.LOG", EIO);
  expectRunError(MEDIA_ERROR, Position::READ_CALLER_RECORD,
                 [&] { log.readRecordBytes(64, Position::READ_CALLER_RECORD); });
  // The new error replaces EIO for the same file and maps to a different run error.
  fileSystem.failReads("CALLER.LOG", EISDIR);
  expectRunError(ACCESS_REFUSED, Position::READ_CALLER_RECORD,
                 [&] { log.readRecordBytes(0, Position::READ_CALLER_RECORD); });
}

}  // namespace
}  // namespace quorlist
