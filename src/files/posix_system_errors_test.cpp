/*
 * Compares errno values with the run error numbers expected for them, then checks that
 * raiseSystemError carries both number and position to the caller. One code is enough for the
 * second test, because raiseSystemError takes its number from errorNumberForSystemError, which the
 * first test walks row by row.
 */
#include "files/system_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "testing/catch_run_error.h"

namespace quorlist {
namespace {

struct FailureCase {
  int systemError;
  int errorNumber;
};

// The failure table as the manual page gives it, row by row.
constexpr FailureCase FAILURE_CASES[] = {
    {ENOENT, 76},
    {ENOTDIR, 76},
    {ELOOP, 76},
    {ENAMETOOLONG, 76},
    {EACCES, 75},
    {EPERM, 75},
    {EISDIR, 75},
    {EROFS, 70},
    {ETXTBSY, 70},
    {EBUSY, 70},
    {EAGAIN, 70},
    {EWOULDBLOCK, 70},
    {EMFILE, 67},
    {ENFILE, 67},
    {ENXIO, 68},
    {ENODEV, 68},
    {ENOMEDIUM, 71},
    {EIO, 72},
    {EMEDIUMTYPE, 72},
    {EUCLEAN, 72},
    {EBADMSG, 72},
    {EREMOTEIO, 57},
    {ESTALE, 57},
    {ENOTCONN, 57},
    {EHOSTDOWN, 57},
    {ETIMEDOUT, 57},
    {ECONNRESET, 57},
    {ENOSPC, 61},
    {EDQUOT, 61},
    {EFBIG, 61},
    {ENOMEM, 14},
    {ENOBUFS, 14},
    // Anything that no row names is a refusal.
    {EINVAL, 75},
    {ESPIPE, 75},
    {EBADF, 75},
    {ENOSYS, 75},
    {EOVERFLOW, 75},
    {0, 75},
    {99999, 75},
};

TEST(SystemErrorsTest, EverySystemErrorHasItsRow) {
  for (const FailureCase& row : FAILURE_CASES) {
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong row.
    EXPECT_EQ(errorNumberForSystemError(row.systemError), row.errorNumber)
        << "errno " << row.systemError << " (" << std::strerror(row.systemError) << ")";
  }
}

TEST(SystemErrorsTest, RaisesTheRowsNumberAtTheCallersPosition) {
  // The lambda delays the raise until expectRunError calls it, rather than while the arguments are
  // evaluated.
  testing::expectRunError(DISK_FULL, Position::WRITE_ENTRY_LINE,
                          [] { raiseSystemError(ENOSPC, Position::WRITE_ENTRY_LINE); });
}

}  // namespace
}  // namespace quorlist
