// The file system's refusals that a test machine cannot produce at will (a stale network drive,
// a locked file, a missing medium, a media error, exhausted storage), each met during a whole
// run: the report on the screen names the row's number and the operation, and the bulletin
// holds what the run had written when the file system refused.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "run/run_sequence.h"
#include "testing/caller_records.h"
#include "testing/memory_file_system.h"
#include "testing/screen_rows.h"
#include "testing/silent_backend.h"

namespace quorlist {
namespace {

using testing::MemoryFileSystem;
using testing::trimmedRow;

const std::string EARLIER_BULLETIN = "an earlier bulletin\r\n";
const std::string OPENING = "{NS\r\n";
const std::string HEAD =
    OPENING + "Welcome\r\n" +
    " WHO                      TIME ON      FROM                 BAUD RATE\r\n";

struct FailureRow {
  const char* what;
  std::function<void(MemoryFileSystem&)> knob;
  std::string report;
  int reportRow;  // 2 before the banner is shown, 4 below it
  std::string bulletin;
};

const FailureRow FAILURE_ROWS[] = {
    {"stale network drive under the configuration",
     [](MemoryFileSystem& disk) { disk.failOpen("CALL1.CFG", ESTALE); }, "Error 57 at pgm-ctr: 10",
     2, EARLIER_BULLETIN},
    {"media error reading the configuration",
     [](MemoryFileSystem& disk) { disk.failReads("CALL1.CFG", EIO); }, "Error 72 at pgm-ctr: 11", 2,
     EARLIER_BULLETIN},
    {"write-protected medium under the bulletin",
     [](MemoryFileSystem& disk) { disk.failWrites("BULL", EROFS); }, "Error 70 at pgm-ctr: 21", 2,
     ""},
    {"header on a drive without its medium",
     [](MemoryFileSystem& disk) { disk.failOpen("HEAD", ENOMEDIUM); }, "Error 71 at pgm-ctr: 22", 2,
     OPENING},
    {"no storage left while the header is read",
     [](MemoryFileSystem& disk) { disk.failReads("HEAD", ENOMEM); }, "Error 14 at pgm-ctr: 23", 2,
     OPENING},
    {"caller log locked by the board", [](MemoryFileSystem& disk) { disk.failOpen("LOG", EBUSY); },
     "Error 70 at pgm-ctr: 30", 4, HEAD},
    {"media error fetching a caller record",
     [](MemoryFileSystem& disk) { disk.failReads("LOG", EIO); }, "Error 72 at pgm-ctr: 32", 4,
     HEAD},
};

TEST(FailureRows, EachRefusalStopsAWholeRunWhereItHappens) {
  for (const FailureRow& row : FAILURE_ROWS) {
    SCOPED_TRACE(row.what);
    MemoryFileSystem disk;
    disk.addFile("CALL1.CFG", "LOG\r\nBULL\r\nHEAD\r\n10\r\n2\r\n");
    disk.addFile("HEAD", "Welcome\r\n");
    disk.addFile("LOG", testing::logFromNewest(testing::threeRecordCall("ANNE ARBOR")));
    disk.addFile("BULL", EARLIER_BULLETIN);
    row.knob(disk);
    testing::SilentBackend backend;
    Screen screen(80, backend);

    runQuorlist({"1"}, disk, screen);

    EXPECT_EQ(trimmedRow(screen, row.reportRow), row.report);
    EXPECT_EQ(trimmedRow(screen, row.reportRow + 1), "");
    EXPECT_EQ(disk.contents("BULL"), row.bulletin);
    EXPECT_EQ(disk.openFileCount(), 0);
  }
}

}  // namespace
}  // namespace quorlist
