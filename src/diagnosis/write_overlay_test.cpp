// The overlay takes every change of a run and leaves the host as it was: files the run creates
// or writes exist in memory only, read back as the run wrote them, while everything else is
// read from the host. A whole run over it gives the very bulletin a run on the host writes.
#include "diagnosis/write_overlay.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "output/screen.h"
#include "run/run_sequence.h"
#include "testing/caller_records.h"
#include "testing/host_errors.h"
#include "testing/memory_file_system.h"
#include "testing/silent_backend.h"

namespace quorlist {
namespace {

using testing::MemoryFileSystem;

std::string readAll(FileSystem& files, int handle) {
  std::string bytes;
  char block[16];
  for (SystemAnswer got;
       !(got = files.readAt(handle, bytes.size(), block, sizeof block)).failed() &&
       got.value > 0;) {
    bytes.append(block, static_cast<std::size_t>(got.value));
  }
  return bytes;
}

int opened(SystemAnswer answer) {
  EXPECT_FALSE(answer.failed()) << "errno " << answer.error;
  return static_cast<int>(answer.value);
}

class WriteOverlayTest : public ::testing::Test {
 protected:
  WriteOverlayTest() {
    host.addFile("OLD.TXT", "earlier bulletin");
    host.addFile("LOG.DAT", "records");
  }
  MemoryFileSystem host;
  AllowingWriteProbe probe;
  WriteOverlay overlay{host, probe};
};

TEST_F(WriteOverlayTest, WritesGoToMemoryAndReadBackThere) {
  int written = opened(overlay.openFile("OLD.TXT", OpenMode::WRITE_CREATE));
  EXPECT_EQ(readAll(overlay, written), "earlier bulletin");  // not cut until truncateFile
  ASSERT_FALSE(overlay.lockForWriting(written, std::chrono::seconds(30)).failed());
  ASSERT_FALSE(overlay.truncateFile(written).failed());
  ASSERT_EQ(overlay.writeBytes(written, "new", 3).value, 3);
  ASSERT_EQ(overlay.writeBytes(written, "\r\n", 2).value, 2);
  overlay.closeFile(written);

  int reread = opened(overlay.openFile("OLD.TXT", OpenMode::READ_EXISTING));
  EXPECT_EQ(readAll(overlay, reread), "new\r\n");
  EXPECT_EQ(overlay.fileLength(reread).value, 5);
  overlay.closeFile(reread);
  EXPECT_EQ(host.contents("OLD.TXT"), "earlier bulletin");
  EXPECT_EQ(overlay.writtenPaths(), std::vector<std::string>{"OLD.TXT"});
  EXPECT_FALSE(overlay.created("OLD.TXT"));
  EXPECT_EQ(overlay.openHandles(), 0);
  EXPECT_EQ(host.openFileCount(), 0);
}

TEST_F(WriteOverlayTest, CreatedFilesExistOnlyInTheOverlay) {
  int log = opened(overlay.openFile("NEW.LOG", OpenMode::READ_CREATE));
  EXPECT_EQ(overlay.fileLength(log).value, 0);
  int bulletin = opened(overlay.openFile("NEW.TXT", OpenMode::WRITE_CREATE));
  overlay.writeBytes(bulletin, "x", 1);

  EXPECT_FALSE(host.exists("NEW.LOG"));
  EXPECT_FALSE(host.exists("NEW.TXT"));
  EXPECT_TRUE(overlay.created("NEW.LOG"));
  EXPECT_TRUE(overlay.entryExists("NEW.TXT"));
  std::vector<std::string> names;
  overlay.listDirectory(".", names);
  EXPECT_EQ(names, (std::vector<std::string>{"LOG.DAT", "NEW.LOG", "NEW.TXT", "OLD.TXT"}));
  FileIdentity first, second, hostFile;
  ASSERT_FALSE(overlay.identifyFile("NEW.LOG", first).failed());
  ASSERT_FALSE(overlay.identifyFile("NEW.TXT", second).failed());
  ASSERT_FALSE(overlay.identifyFile("LOG.DAT", hostFile).failed());
  EXPECT_NE(first, second);
  EXPECT_NE(first, hostFile);
}

TEST_F(WriteOverlayTest, ReadsOfUnchangedFilesGoToTheHost) {
  int log = opened(overlay.openFile("LOG.DAT", OpenMode::READ_CREATE));
  host.appendToFile("LOG.DAT", " appended");
  EXPECT_EQ(readAll(overlay, log), "records appended");
  EXPECT_EQ(overlay.writeBytes(log, "x", 1).error, testing::badHandleError());
  EXPECT_EQ(overlay.openFile("MISSING", OpenMode::READ_EXISTING).error, ENOENT);
  EXPECT_TRUE(overlay.writtenPaths().empty());
}

// A file system that reads board paths itself, as Windows does.
class BoardPathHost : public MemoryFileSystem {
 public:
  bool takesBoardPaths() const override { return true; }
};

TEST(WriteOverlay, PassesOnHowTheHostTakesPaths) {
  BoardPathHost boardPaths;
  MemoryFileSystem hostPaths;
  AllowingWriteProbe probe;
  EXPECT_TRUE(WriteOverlay(boardPaths, probe).takesBoardPaths());
  EXPECT_FALSE(WriteOverlay(hostPaths, probe).takesBoardPaths());
}

TEST_F(WriteOverlayTest, RefusesWhatTheHostWouldRefuse) {
  probe.refuse("OLD.TXT", EACCES);
  probe.refuse("NEW.LOG", EROFS);
  EXPECT_EQ(overlay.openFile("OLD.TXT", OpenMode::WRITE_CREATE).error, EACCES);
  EXPECT_EQ(overlay.openFile("NEW.LOG", OpenMode::READ_CREATE).error, EROFS);
  EXPECT_FALSE(overlay.holds("OLD.TXT"));
  EXPECT_FALSE(overlay.holds("NEW.LOG"));
}

// Two links that lead to each other: the host refuses every open of them, and so does the
// overlay, the creating ones too, instead of making a file that no run could make.
TEST_F(WriteOverlayTest, LinksInALoopRefuseEveryOpen) {
  host.addLink("L1", "L2");
  host.addLink("L2", "L1");
  for (OpenMode mode : {OpenMode::READ_EXISTING, OpenMode::READ_CREATE, OpenMode::WRITE_CREATE}) {
    EXPECT_EQ(host.openFile("L1", mode).error, testing::linkLoopError());
    EXPECT_EQ(overlay.openFile("L1", mode).error, testing::linkLoopError());
  }
  EXPECT_FALSE(overlay.holds("L1"));
}

TEST_F(WriteOverlayTest, WritesPastItsCapacityAreTakenShortThenRefused) {
  WriteOverlay small(host, probe, 4);
  int file = opened(small.openFile("NEW.TXT", OpenMode::WRITE_CREATE));
  EXPECT_EQ(small.writeBytes(file, "abc", 3).value, 3);
  EXPECT_EQ(small.writeBytes(file, "def", 3).value, 1);
  EXPECT_EQ(small.writeBytes(file, "g", 1).error, testing::diskFullError());
  EXPECT_EQ(small.contents("NEW.TXT"), "abcd");
}

// A path through a file is refused as a disk refuses it, whether the file is the host's or one
// the run created in the overlay: "not a directory", or "is a directory" for an open that
// creates the file's own name with separators after it. Separators after a name beyond the
// file do not change that the way stops at the file.
TEST_F(WriteOverlayTest, PathsThroughAFileAreRefusedAsOnADisk) {
  struct Way {
    std::string after;  // what follows the file's name
    OpenMode mode;
    int error;
  };
  const Way WAYS[] = {
      {"/.", OpenMode::READ_EXISTING, testing::notADirectoryError()},
      {"/..", OpenMode::READ_CREATE, testing::notADirectoryError()},
      {"/x", OpenMode::WRITE_CREATE, testing::notADirectoryError()},
      {"/", OpenMode::READ_EXISTING, testing::notADirectoryError()},
      {"/", OpenMode::READ_CREATE, testing::isADirectoryError()},
      {"//", OpenMode::WRITE_CREATE, testing::isADirectoryError()},
      {"/./", OpenMode::WRITE_CREATE, testing::notADirectoryError()},
      {"/./", OpenMode::READ_CREATE, testing::notADirectoryError()},
      {"/x/", OpenMode::WRITE_CREATE, testing::notADirectoryError()},
  };
  overlay.closeFile(opened(overlay.openFile("NEW.TXT", OpenMode::WRITE_CREATE)));
  for (const Way& way : WAYS) {
    SCOPED_TRACE(way.after);
    EXPECT_EQ(host.openFile("OLD.TXT" + way.after, way.mode).error, way.error);
    EXPECT_EQ(overlay.openFile("OLD.TXT" + way.after, way.mode).error, way.error);
    EXPECT_EQ(overlay.openFile("NEW.TXT" + way.after, way.mode).error, way.error);
  }
  FileIdentity identity;
  EXPECT_TRUE(overlay.identifyFile("NEW.TXT/.", identity).failed());
  EXPECT_FALSE(overlay.entryExists("NEW.TXT/x"));
  EXPECT_EQ(host.openFileCount(), 0);
}

TEST_F(WriteOverlayTest, AnotherProgramsLockIsHeldAgainstTheRun) {
  probe.lock("OLD.TXT");
  int file = opened(overlay.openFile("OLD.TXT", OpenMode::WRITE_CREATE));
  EXPECT_EQ(overlay.lockForWriting(file, std::chrono::seconds(30)).error, testing::lockHeldError());
  EXPECT_FALSE(overlay.changed("OLD.TXT"));
}

// The run's own code over the overlay: the bulletin it holds is the one a run on the host
// writes, and the host keeps every byte it had.
TEST_F(WriteOverlayTest, AWholeRunLeavesTheHostAsItWas) {
  host.addFile("CALL1.CFG", "LOG.DAT\r\nOLD.TXT\r\nHEAD.TXT\r\n-1\r\n1\r\n");
  host.addFile("HEAD.TXT", "Head\r\n");
  host.addFile("LOG.DAT",
               testing::logFromNewest(testing::joinCalls(
                   {testing::twoRecordCall("ANN LEE"), testing::twoRecordCall("BO DIX")})));
  testing::SilentBackend backend;
  Screen screen(WIDE_SCREEN_COLUMNS, backend);

  RunEnding ending = runQuorlist({"1"}, overlay, screen);
  std::string predicted = overlay.contents("OLD.TXT");
  EXPECT_EQ(host.contents("OLD.TXT"), "earlier bulletin");
  RunEnding real = runQuorlist({"1"}, host, screen);

  EXPECT_FALSE(ending.error.has_value());
  EXPECT_FALSE(real.error.has_value());
  EXPECT_EQ(ending.listedCalls, 2);
  EXPECT_EQ(real.listedCalls, 2);
  EXPECT_EQ(predicted, host.contents("OLD.TXT"));
  EXPECT_EQ(overlay.openHandles(), 0);
}

}  // namespace
}  // namespace quorlist
