/*
 * Checks the Windows error mapping in two ways: a table pairs Win32 codes with the run error
 * number expected for them, and direct calls put single codes to the functions that tell failures
 * apart. The expected numbers are written out instead of taken from the ErrorNumber names, so a
 * renumbered name fails here just as a changed row does. Codes such as 0 and 99999 match no row
 * and must come out as the 75 that errorNumberForSystemError returns after its loop. The tests
 * open no file and share no changing state, so they can run in any order.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "files/system_errors.h"
#include "files/win32_error_codes.h"

namespace quorlist {
namespace {

struct FailureCase {
  DWORD systemError;
  int errorNumber;
};

// The Windows failure table as the manual page gives it, row by row.
constexpr FailureCase FAILURE_CASES[] = {
    {ERROR_FILE_NOT_FOUND, 53},
    {ERROR_PATH_NOT_FOUND, 76},
    {ERROR_DIRECTORY, 76},
    {ERROR_BAD_PATHNAME, 76},
    {ERROR_FILENAME_EXCED_RANGE, 76},
    {ERROR_INVALID_NAME, 75},
    {ERROR_ACCESS_DENIED, 75},
    {ERROR_NETWORK_ACCESS_DENIED, 75},
    {ERROR_NOT_SUPPORTED, 75},
    {ERROR_SHARING_VIOLATION, 70},
    {ERROR_LOCK_VIOLATION, 70},
    {ERROR_WRITE_PROTECT, 70},
    {ERROR_DRIVE_LOCKED, 70},
    {ERROR_PIPE_BUSY, 70},
    {ERROR_TOO_MANY_OPEN_FILES, 67},
    {ERROR_INVALID_DRIVE, 68},
    {ERROR_BAD_UNIT, 68},
    {ERROR_DEV_NOT_EXIST, 68},
    {ERROR_BAD_NETPATH, 68},
    {ERROR_BAD_NET_NAME, 68},
    {ERROR_REM_NOT_LIST, 68},
    {ERROR_DEVICE_NOT_CONNECTED, 68},
    {ERROR_NOT_READY, 71},
    {ERROR_NO_MEDIA_IN_DRIVE, 71},
    {ERROR_WRONG_DISK, 71},
    {ERROR_CRC, 72},
    {ERROR_SEEK, 72},
    {ERROR_SECTOR_NOT_FOUND, 72},
    {ERROR_READ_FAULT, 72},
    {ERROR_WRITE_FAULT, 72},
    {ERROR_NOT_DOS_DISK, 72},
    {ERROR_IO_DEVICE, 72},
    {ERROR_UNRECOGNIZED_MEDIA, 72},
    {ERROR_FILE_CORRUPT, 72},
    {ERROR_DISK_CORRUPT, 72},
    {ERROR_GEN_FAILURE, 57},
    {ERROR_UNEXP_NET_ERR, 57},
    {ERROR_NETNAME_DELETED, 57},
    {ERROR_SEM_TIMEOUT, 57},
    {ERROR_NETWORK_UNREACHABLE, 57},
    {ERROR_HOST_UNREACHABLE, 57},
    {ERROR_DISK_FULL, 61},
    {ERROR_HANDLE_DISK_FULL, 61},
    {DISK_QUOTA_EXCEEDED, 61},
    {DIRECTORY_NOT_SUPPORTED, 75},
    {ERROR_FILE_TOO_LARGE, 61},
    {ERROR_NOT_ENOUGH_MEMORY, 14},
    {ERROR_OUTOFMEMORY, 14},
    {ERROR_NO_SYSTEM_RESOURCES, 14},
    {ERROR_NOT_ENOUGH_QUOTA, 14},
    // Anything that no row names is a refusal.
    {ERROR_INVALID_HANDLE, 75},
    {ERROR_INVALID_PARAMETER, 75},
    {ERROR_NOT_SUPPORTED, 75},
    {ERROR_BROKEN_PIPE, 75},
    {0, 75},
    {99999, 75},
};

TEST(Win32SystemErrorsTest, EverySystemErrorHasItsRow) {
  for (const FailureCase& row : FAILURE_CASES) {
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports all the wrong rows, and
    // the message names the code because the line number is the same for each.
    EXPECT_EQ(errorNumberForSystemError(static_cast<int>(row.systemError)), row.errorNumber)
        << "Win32 error " << row.systemError;
  }
}

// The answers overlap on purpose: ERROR_PATH_NOT_FOUND counts for both directory questions, while
// ERROR_DIRECTORY counts for isMissingDirectory alone.
TEST(Win32SystemErrorsTest, TellsAMissingFileFromAMissingDirectory) {
  EXPECT_TRUE(isMissingEntry(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(isMissingEntry(ERROR_PATH_NOT_FOUND));
  EXPECT_TRUE(isMissingDirectory(ERROR_PATH_NOT_FOUND));
  EXPECT_TRUE(isMissingDirectory(ERROR_DIRECTORY));
  EXPECT_FALSE(isMissingDirectory(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(isMissingDirectoryOnTheWay(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(isMissingDirectoryOnTheWay(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(isDirectoryRefusal(static_cast<int>(DIRECTORY_NOT_SUPPORTED)));
  EXPECT_FALSE(isDirectoryRefusal(ERROR_ACCESS_DENIED));
  // The system ends its message with a line end, which would break up a report that quotes it; a
  // carriage return found here means the trimming no longer works.
  EXPECT_EQ(systemErrorText(ERROR_FILE_NOT_FOUND).find("\r"), std::string::npos);
  EXPECT_NE(systemErrorText(ERROR_FILE_NOT_FOUND), "");
}

}  // namespace
}  // namespace quorlist
