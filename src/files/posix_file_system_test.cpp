// The calls of the machine's own file system that the file-access room cannot show through its
// opens: which file a path names and what tells it changed, the advisory write lock, and cutting
// an open file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "files/file_system.h"
#include "testing/temporary_directory.h"

namespace quorlist {
namespace {

using std::chrono::milliseconds;
using testing::TemporaryDirectory;

// The test framework builds a new fixture for each test, so each one starts with its own two
// files. The file system behind the reference is one object shared by the whole process, but it
// has no data members that could carry anything from test to test.
class PosixFileSystemTest : public ::testing::Test {
 protected:
  PosixFileSystemTest() {
    directory.makeDirectory("bbs");
    directory.writeFile("bbs/bulletin.txt", "an earlier bulletin\r\n");
    directory.writeFile("bbs/callers.log", std::string(64, 'a'));
  }

  // A failed open is recorded without ending the test. The caller owns the handle and has to close
  // it.
  int open(const std::string& relative, OpenMode mode) {
    SystemAnswer answer = fileSystem.openFile(directory.at(relative), mode);
    EXPECT_FALSE(answer.failed()) << relative << " errno " << answer.error;
    return static_cast<int>(answer.value);
  }

  FileIdentity identityOf(const std::string& path) {
    FileIdentity identity;
    SystemAnswer answer = fileSystem.identifyFile(path, identity);
    EXPECT_FALSE(answer.failed()) << path << " errno " << answer.error;
    return identity;
  }

  TemporaryDirectory directory;
  FileSystem& fileSystem = hostFileSystem();
};

TEST_F(PosixFileSystemTest, OneFileHasOneIdentityWhateverThePathAndALinkShareIt) {
  // A hard link is a second name for the same inode, so device and inode number agree under both
  // names.
  ASSERT_EQ(::link(directory.at("bbs/callers.log").c_str(), directory.at("linked.log").c_str()), 0);
  FileIdentity log = identityOf(directory.at("bbs/callers.log"));
  EXPECT_EQ(identityOf(directory.at("bbs/../bbs/./callers.log")), log);
  EXPECT_EQ(identityOf(directory.at("linked.log")), log);
  EXPECT_NE(identityOf(directory.at("bbs/bulletin.txt")), log);

  // The identity is filled in only after stat succeeds, so a failed call must leave the caller's
  // value as it was.
  FileIdentity unchanged = log;
  EXPECT_EQ(fileSystem.identifyFile(directory.at("bbs/missing.txt"), unchanged).error, ENOENT);
  EXPECT_EQ(fileSystem.identifyFile(directory.at("nope/missing.txt"), unchanged).error, ENOENT);
  EXPECT_EQ(unchanged, log);
}

// A file rewritten in place at the same length, then given back its old written time, as a
// restore that keeps times does: its stamp still differs, by the change time.
TEST_F(PosixFileSystemTest, AStampTellsARewriteWhoseTimeWasPutBack) {
  const std::string log = directory.at("bbs/callers.log");
  FileStamp before;
  ASSERT_FALSE(fileSystem.stampFile(log, before).failed());
  struct stat status {};
  ASSERT_EQ(::stat(log.c_str(), &status), 0);
  std::this_thread::sleep_for(milliseconds(20));
  directory.writeFile("bbs/callers.log", std::string(64, 'b'));
  const timespec times[2] = {status.st_atim, status.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, log.c_str(), times, 0), 0);
  FileStamp after;
  ASSERT_FALSE(fileSystem.stampFile(log, after).failed());
  EXPECT_EQ(after.size, before.size);
  EXPECT_EQ(after.modified, before.modified);
  EXPECT_NE(after, before);
}

TEST_F(PosixFileSystemTest, WriteOpenCreatesButCutsOnlyWhenAsked) {
  int created = open("bbs/new.txt", OpenMode::WRITE_CREATE);
  EXPECT_EQ(directory.contents("bbs/new.txt"), "");
  int kept = open("bbs/bulletin.txt", OpenMode::WRITE_CREATE);
  EXPECT_EQ(directory.contents("bbs/bulletin.txt"), "an earlier bulletin\r\n");

  EXPECT_FALSE(fileSystem.truncateFile(kept).failed());
  EXPECT_EQ(directory.contents("bbs/bulletin.txt"), "");
  // The bytes land at offset 0 because neither the open nor the cut has moved the handle's write
  // position.
  EXPECT_EQ(fileSystem.writeBytes(kept, "{NS", 3).value, 3);
  EXPECT_EQ(directory.contents("bbs/bulletin.txt"), "{NS");
  fileSystem.closeFile(kept);
  fileSystem.closeFile(created);
}

TEST_F(PosixFileSystemTest, CuttingADeviceLeavesItAsItIs) {
  SystemAnswer device = fileSystem.openFile("/dev/null", OpenMode::WRITE_CREATE);
  ASSERT_FALSE(device.failed());
  // ftruncate refuses the device with EINVAL, and the file kind asked for afterwards turns that
  // into success.
  EXPECT_FALSE(fileSystem.truncateFile(static_cast<int>(device.value)).failed());
  fileSystem.closeFile(static_cast<int>(device.value));
}

// The pipe opens without waiting for its other end, but once open its writes wait for room as a
// file's would, and cutting it leaves it as it is.
TEST_F(PosixFileSystemTest, APipeOpensAtOnceAndIsThenWrittenAsAFile) {
  const std::string pipe = directory.at("bbs/pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // The reader has to come first: a non-blocking open for writing fails with ENXIO while nobody
  // has the pipe open for reading. Its own O_NONBLOCK keeps this open from waiting for a writer.
  int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  int writer = open("bbs/pipe", OpenMode::WRITE_CREATE);
  EXPECT_EQ(::fcntl(writer, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_FALSE(fileSystem.truncateFile(writer).failed());
  EXPECT_EQ(fileSystem.writeBytes(writer, "{NS", 3).value, 3);
  char bytes[4] = {};
  EXPECT_EQ(::read(reader, bytes, 3), 3);
  // Only three of the four bytes are read, so the last zero ends the string for the comparison.
  EXPECT_STREQ(bytes, "{NS");
  fileSystem.closeFile(writer);
  ::close(reader);
}

TEST_F(PosixFileSystemTest, TheWriteLockKeepsOtherWritersWaitingButNotReaders) {
  int first = open("bbs/bulletin.txt", OpenMode::WRITE_CREATE);
  // Both handles belong to this process, so they conflict only where the lock belongs to the open
  // file description. A process-wide lock would be granted to the second handle as well.
  int second = open("bbs/bulletin.txt", OpenMode::WRITE_CREATE);
  // With no patience the lock is still tried once before the deadline is looked at.
  ASSERT_FALSE(fileSystem.lockForWriting(first, milliseconds(0)).failed());

  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(fileSystem.lockForWriting(second, milliseconds(100)).error, EAGAIN);
  // The clock is read before the call sets its deadline, and EAGAIN comes back only once that
  // deadline has passed, so the wait cannot measure shorter than 100 ms.
  EXPECT_GE(std::chrono::steady_clock::now() - started, milliseconds(100));

  // The board reads the bulletin while the run holds it.
  int reader = open("bbs/bulletin.txt", OpenMode::READ_EXISTING);
  char bytes[4] = {};
  EXPECT_EQ(fileSystem.readAt(reader, 0, bytes, 3).value, 3);
  EXPECT_STREQ(bytes, "an ");

  // The holder lets go while the other waits: the waiter gets the lock.
  std::thread holder([&] {
    std::this_thread::sleep_for(milliseconds(50));
    fileSystem.closeFile(first);
  });
  // The retries come about 10 ms apart, so the lock is normally won soon after the close at 50 ms;
  // the ten seconds are only an upper bound for a slow machine.
  EXPECT_FALSE(fileSystem.lockForWriting(second, milliseconds(10000)).failed());
  holder.join();
  fileSystem.closeFile(second);
  fileSystem.closeFile(reader);
}

}  // namespace
}  // namespace quorlist
