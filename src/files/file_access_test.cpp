/*
 * Checks the opening, locking and closing of a run's files in two settings. The first fixture
 * works on an in-memory file system, where failures can be ordered and calls counted, so a test
 * can show that a refusal came before any open. The second works in a temporary directory on the
 * real file system, for links, pipes, permissions and locks as the system reports them. Rules
 * shared by the three kinds of open run through one table of openers; the others call a single
 * open directly. Most refusals are checked twice: for the error number with its position, and for
 * files left as they were.
 */
#include "files/file_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "testing/catch_run_error.h"
#include "testing/memory_file_system.h"
#include "testing/temporary_directory.h"
#include "testing/texts.h"

namespace quorlist {
namespace {

using testing::expectRunError;
using testing::MemoryFileSystem;
using testing::TemporaryDirectory;
using testing::textOf;

// The three opens, so that a rule shared by all of them is checked on each.
struct Opener {
  const char* name;
  // The position the open passes on, which the run error must carry back.
  Position where;
  // Gives back only the handle. The reader or writer around it is dropped at once, yet the file
  // stays open, since closing is left to FileAccess.
  std::function<int(FileAccess&, const text&)> open;
};

// The order counts: the test for a vanishing file pairs its expected numbers with these entries by
// index.
const Opener OPENERS[] = {
    {"openTextInput", Position::OPEN_HEADER,
     [](FileAccess& files, const text& path) {
       return files.openTextInput(path, Position::OPEN_HEADER).handle();
     }},
    {"openLineOutput", Position::OPEN_BULLETIN,
     [](FileAccess& files, const text& path) {
       return files.openLineOutput(path, Position::OPEN_BULLETIN).handle();
     }},
    {"openRecordInput", Position::OPEN_CALLER_LOG,
     [](FileAccess& files, const text& path) {
       return files.openRecordInput(path, 64, Position::OPEN_CALLER_LOG).handle();
     }},
};

class FileAccessTest : public ::testing::Test {
 protected:
  FileAccessTest() {
    fileSystem.addDirectory("/bbs");
    fileSystem.addFile("/bbs/log.dat", "kept bytes");
  }

  // Declared before `files`, which keeps a reference to it: members are built in this order and
  // destroyed in the reverse one.
  MemoryFileSystem fileSystem;
  FileAccess files{fileSystem};
};

TEST_F(FileAccessTest, BadNamesStopEveryOpenBeforeTheFileSystemIsAsked) {
  for (const Opener& opener : OPENERS) {
    for (const char* path : {"", "*.DAT", "C:\\BBS\\LOG?.DAT"}) {
      SCOPED_TRACE(std::string(opener.name) + " " + path);
      expectRunError(BAD_FILE_NAME, opener.where, [&] { opener.open(files, path); });
    }
  }
  EXPECT_EQ(fileSystem.openCalls(), 0);
  // No directory was listed either, so the name is judged before any matching against the disk
  // begins.
  EXPECT_EQ(fileSystem.listCalls(), 0);
}

// Only /bbs exists, so the walk along the path ends at NODE1. The open count of 0 shows that the
// refusal comes from resolving the path and not from a failed open, which for the creating modes
// could have left something behind.
TEST_F(FileAccessTest, AMissingDirectoryStopsEveryOpenAndCreatesNothing) {
  for (const Opener& opener : OPENERS) {
    SCOPED_TRACE(opener.name);
    expectRunError(PATH_NOT_FOUND, opener.where,
                   [&] { opener.open(files, "C:\\BBS\\NODE1\\LOG.DAT"); });
  }
  EXPECT_FALSE(fileSystem.exists("/bbs/NODE1"));
  EXPECT_FALSE(fileSystem.exists("/bbs/NODE1/LOG.DAT"));
  EXPECT_EQ(fileSystem.openCalls(), 0);
}

TEST_F(FileAccessTest, TextInputOpensTheExistingFileAtItsStart) {
  // Drive letter, backslashes and the mixed case must all lead to /bbs/log.dat.
  TextItemReader reader = files.openTextInput("c:\\bbs\\LOG.DAT", Position::OPEN_CONFIGURATION);
  EXPECT_EQ(reader.readPosition(), 0u);
  // Zeroed and longer than the 10 bytes of "kept bytes", so that the string built from it below
  // ends right after them.
  char bytes[16] = {};
  EXPECT_EQ(fileSystem.readAt(reader.handle(), 0, bytes, sizeof bytes).value, 10);
  EXPECT_EQ(std::string(bytes), "kept bytes");
  EXPECT_EQ(fileSystem.openFileCount(), 1);
}

TEST_F(FileAccessTest, TextInputOfAMissingFileIs53AndCreatesNothing) {
  expectRunError(FILE_NOT_FOUND, Position::OPEN_CONFIGURATION,
                 [&] { files.openTextInput("C:\\BBS\\CALL1.CFG", Position::OPEN_CONFIGURATION); });
  EXPECT_FALSE(fileSystem.exists("/bbs/CALL1.CFG"));
  EXPECT_EQ(fileSystem.openFileCount(), 0);
}

TEST_F(FileAccessTest, LineOutputEmptiesTheFileItMatches) {
  files.openLineOutput("C:\\BBS\\LOG.DAT", Position::OPEN_BULLETIN);
  EXPECT_TRUE(fileSystem.exists("/bbs/log.dat"));
  EXPECT_EQ(fileSystem.contents("/bbs/log.dat"), "");
  // Had the match failed, a creating open would have made a second file under this spelling and
  // left the old one full.
  EXPECT_FALSE(fileSystem.exists("/bbs/LOG.DAT"));
}

// Upper case serves only for matching. The directory BBS is found as bbs, while the last name,
// which matches nothing, is created as Bull.Txt and not as BULL.TXT.
TEST_F(FileAccessTest, LineOutputCreatesAMissingFileSpelledAsWritten) {
  files.openLineOutput("C:\\BBS\\Bull.Txt", Position::OPEN_BULLETIN);
  EXPECT_TRUE(fileSystem.exists("/bbs/Bull.Txt"));
  EXPECT_EQ(fileSystem.contents("/bbs/Bull.Txt"), "");
}

TEST_F(FileAccessTest, RecordInputCreatesAMissingFileEmptyAndLeavesAPresentOneAlone) {
  RecordFile created = files.openRecordInput("/BBS/CALLER.LOG", 64, Position::OPEN_CALLER_LOG);
  EXPECT_TRUE(fileSystem.exists("/bbs/CALLER.LOG"));
  EXPECT_EQ(created.fileLength(Position::MEASURE_CALLER_LOG), 0u);
  EXPECT_EQ(created.recordSize(), 64);

  RecordFile present = files.openRecordInput("/BBS/LOG.DAT", 64, Position::OPEN_CALLER_LOG);
  EXPECT_EQ(fileSystem.contents("/bbs/log.dat"), "kept bytes");
  // The length is in bytes and need not be a whole number of records: 10 here, with a record size
  // of 64.
  EXPECT_EQ(present.fileLength(Position::MEASURE_CALLER_LOG), 10u);
}

struct OpenFailure {
  int systemError;
  int errorNumber;
};

TEST_F(FileAccessTest, AFailedOpenStopsWithItsNumberAndChangesNothing) {
  // ENOENT is not in this table because its number depends on the kind of open; the next test
  // covers it.
  const OpenFailure failures[] = {
      {EACCES, 75}, {EISDIR, 75}, {EMFILE, 67},    {ENFILE, 67}, {EBUSY, 70},  {EAGAIN, 70},
      {EROFS, 70},  {EIO, 72},    {ENOMEDIUM, 71}, {ENXIO, 68},  {ESTALE, 57}, {ENOMEM, 14},
  };
  for (const OpenFailure& failure : failures) {
    // Set once for each error and in force for the three opens that follow, so the line output
    // meets it too and must stop before it empties the file.
    fileSystem.failOpen("/bbs/log.dat", failure.systemError);
    for (const Opener& opener : OPENERS) {
      SCOPED_TRACE(std::string(opener.name) + " errno " + std::to_string(failure.systemError));
      expectRunError(failure.errorNumber, opener.where,
                     [&] { opener.open(files, "/bbs/log.dat"); });
    }
  }
  EXPECT_EQ(fileSystem.contents("/bbs/log.dat"), "kept bytes");
  EXPECT_EQ(fileSystem.openFileCount(), 0);
  // A failed open must not be remembered: with nothing but failures behind it, closing everything
  // makes no close call.
  files.closeAllFiles();
  EXPECT_EQ(fileSystem.closeCalls(), 0);
}

// The same ENOENT means two things. An open that needs an existing file lacks the file itself
// (53), whereas one that would create it can only lack the way to it (76).
TEST_F(FileAccessTest, AFileVanishingAfterItsDirectoryWasFoundIs53OnlyForTextInput) {
  fileSystem.failOpen("/bbs/log.dat", ENOENT);
  // In the order of OPENERS.
  const int expected[] = {FILE_NOT_FOUND, PATH_NOT_FOUND, PATH_NOT_FOUND};
  for (std::size_t i = 0; i < std::size(OPENERS); ++i) {
    SCOPED_TRACE(OPENERS[i].name);
    expectRunError(expected[i], OPENERS[i].where, [&] { OPENERS[i].open(files, "/bbs/log.dat"); });
  }
}

struct OwnInputCase {
  const char* what;
  std::string output;
  std::vector<text> inputs;
};

// Each of these would empty an input and write into it. The test's file system has one file,
// /bbs/log.dat, and tells files apart by their canonical paths.
TEST_F(FileAccessTest, LineOutputNamingOneOfItsInputsIs75AndTouchesNothing) {
  // Needed so that "node1/.." in the cases below leads through a directory that exists.
  fileSystem.addDirectory("/bbs/node1");
  // In "the last of several" the missing header, the empty name and "*" must be passed over
  // without ending the search, so that the fourth input is still compared. In the last case no
  // file exists yet that could have an identity, so the two paths have to be recognised as one by
  // name.
  const OwnInputCase cases[] = {
      {"the same spelling", "/bbs/log.dat", {"/bbs/log.dat"}},
      {"another case", "C:\\BBS\\LOG.DAT", {"/bbs/Log.Dat"}},
      {"through ..", "/bbs/node1/../log.dat", {"/BBS/LOG.DAT"}},
      {"the last of several", "/bbs/log.dat", {"/bbs/header.txt", "", "*", "/bbs/LOG.DAT"}},
      {"a file neither has created yet", "/bbs/new.txt", {"/BBS/NODE1/../NEW.TXT"}},
  };
  for (const OwnInputCase& c : cases) {
    SCOPED_TRACE(c.what);
    expectRunError(75, Position::OPEN_BULLETIN, [&] {
      files.openLineOutput(textOf(c.output), Position::OPEN_BULLETIN, c.inputs);
    });
  }
  EXPECT_EQ(fileSystem.contents("/bbs/log.dat"), "kept bytes");
  EXPECT_FALSE(fileSystem.exists("/bbs/new.txt"));
  // The comparison with the inputs comes before the open, which would already have created
  // /bbs/new.txt.
  EXPECT_EQ(fileSystem.openCalls(), 0);
}

TEST_F(FileAccessTest, LineOutputBesideItsInputsOpens) {
  // Now log.dat and LOG.DAT exist side by side. An exact spelling wins over a match in another
  // case, so the input /bbs/LOG.DAT and the output /bbs/log.dat are two files and the second open
  // below is allowed.
  fileSystem.addFile("/bbs/LOG.DAT", "another file on a system where case matters");
  // None of these is the output: a longer name that begins with it, names no open would accept, a
  // directory that does not exist, and the same name without /bbs, which belongs to the current
  // directory.
  const std::vector<text> inputs = {"/bbs/LOG.DAT", "/bbs/bull.txt.bak", "",
                                    "LOG?.DAT",     "/nowhere/bull.txt", "bull.txt"};
  files.openLineOutput("/bbs/bull.txt", Position::OPEN_BULLETIN, inputs);
  EXPECT_TRUE(fileSystem.exists("/bbs/bull.txt"));
  files.openLineOutput("/bbs/log.dat", Position::OPEN_BULLETIN, inputs);
  EXPECT_EQ(fileSystem.contents("/bbs/log.dat"), "");
}

TEST_F(FileAccessTest, LineOutputIsLockedBeforeItIsEmptiedUntilItIsClosed) {
  LineWriter writer = files.openLineOutput("/bbs/log.dat", Position::OPEN_BULLETIN);
  EXPECT_TRUE(fileSystem.lockHeld("/bbs/log.dat"));
  // What the open left of the patience: here, where it waited for nothing, nearly all.
  EXPECT_LE(fileSystem.lastLockPatience(), LINE_OUTPUT_LOCK_PATIENCE);
  // The patience is shared between the open and the lock, so the lock gets 30 seconds less what
  // the open used. One second of slack allows for a slow machine.
  EXPECT_GT(fileSystem.lastLockPatience(), LINE_OUTPUT_LOCK_PATIENCE - std::chrono::seconds(1));
  EXPECT_EQ(LINE_OUTPUT_LOCK_PATIENCE, std::chrono::seconds(30));

  // A second run on the same file waits its turn, and when that does not come, stops with
  // error 70 without emptying what the first one wrote.
  writer.putText("{NS", Position::WRITE_BULLETIN_HEAD);
  // A second FileAccess on the same file system stands for another run: it has its own list of
  // open files but meets the first one's lock.
  FileAccess otherRun(fileSystem);
  expectRunError(70, Position::OPEN_BULLETIN,
                 [&] { otherRun.openLineOutput("/bbs/LOG.DAT", Position::OPEN_BULLETIN); });
  EXPECT_EQ(fileSystem.contents("/bbs/log.dat"), "{NS");
  otherRun.closeAllFiles();

  files.closeAllFiles();
  EXPECT_FALSE(fileSystem.lockHeld("/bbs/log.dat"));
  // The lock went with the first run's close, so the same open now succeeds and only now empties
  // the file.
  otherRun.openLineOutput("/bbs/LOG.DAT", Position::OPEN_BULLETIN);
  EXPECT_EQ(fileSystem.contents("/bbs/log.dat"), "");
}

TEST_F(FileAccessTest, ALockAnotherProgramKeepsIs70AndTheFileIsNotEmptied) {
  fileSystem.lockedByAnother("/bbs/log.dat");
  expectRunError(70, Position::OPEN_BULLETIN,
                 [&] { files.openLineOutput("/bbs/log.dat", Position::OPEN_BULLETIN); });
  EXPECT_EQ(fileSystem.contents("/bbs/log.dat"), "kept bytes");
  // A file system that answers at once is not asked again, with a stop question or without.
  int questions = 0;
  FileAccess watched(fileSystem);
  // Would say yes to the very first question, so asking even once would show both in the count and
  // in gaveWayToStop().
  watched.giveWayToStop([&] { return ++questions > 0; });
  expectRunError(70, Position::OPEN_BULLETIN,
                 [&] { watched.openLineOutput("/bbs/log.dat", Position::OPEN_BULLETIN); });
  EXPECT_EQ(questions, 0);
  EXPECT_FALSE(watched.gaveWayToStop());
  EXPECT_EQ(fileSystem.contents("/bbs/log.dat"), "kept bytes");
}

TEST_F(FileAccessTest, ClosingForgetsEachFileOnceAndLeavesUnknownHandlesAlone) {
  fileSystem.addFile("/bbs/header.txt", "");
  int reader = files.openTextInput("/bbs/header.txt", Position::OPEN_HEADER).handle();
  files.openLineOutput("/bbs/bull.txt", Position::OPEN_BULLETIN);
  files.openRecordInput("/bbs/log.dat", 64, Position::OPEN_CALLER_LOG);
  ASSERT_EQ(fileSystem.openFileCount(), 3);

  // Of these three calls only the first reaches the file system. A handle already closed must not
  // be closed again, because a system may have given its number to another file since.
  files.closeFile(reader);
  files.closeFile(reader);
  files.closeFile(12345);
  EXPECT_EQ(fileSystem.openFileCount(), 2);
  EXPECT_EQ(fileSystem.closeCalls(), 1);

  files.closeAllFiles();
  files.closeAllFiles();
  files.closeFile(reader);
  EXPECT_EQ(fileSystem.openFileCount(), 0);
  // One close from closeFile and two from the first closeAllFiles; the second closeAllFiles and
  // the late closeFile add none.
  EXPECT_EQ(fileSystem.closeCalls(), 3);
}

// The same opens on the machine's own file system, with the faults it really reports.
class FileAccessOnHostTest : public ::testing::Test {
 protected:
  FileAccessOnHostTest() {
    directory.makeDirectory("bbs");
    directory.writeFile("bbs/bulletin.txt", "an earlier bulletin\r\n");
    directory.writeFile("bbs/log.dat", std::string(64, 'a'));
  }
  // FileAccess has no destructor that closes its files, so without this the handles on the real
  // system would outlive the test, also when it ends early.
  ~FileAccessOnHostTest() override { files.closeAllFiles(); }

  text pathOf(const std::string& relative) const { return textOf(directory.at(relative)); }

  TemporaryDirectory directory;
  FileAccess files{hostFileSystem()};
};

// Another program holds the bulletin's lock: the wait asks between its tries whether a stop
// was requested, and at the first yes stops with error 70, the bulletin left as it was.
TEST_F(FileAccessOnHostTest, AWaitForAnotherProgramsLockGivesWayToAStopRequest) {
  FileSystem& host = hostFileSystem();
  // Opened past `files`, in a mode that creates but does not cut, so the earlier bulletin stays
  // readable for the check below. The lock belongs to this open and not to the process, which is
  // why it can keep out an open made by the same test.
  SystemAnswer holder = host.openFile(directory.at("bbs/bulletin.txt"), OpenMode::WRITE_CREATE);
  ASSERT_FALSE(holder.failed());
  ASSERT_FALSE(
      host.lockForWriting(static_cast<int>(holder.value), std::chrono::milliseconds(0)).failed());
  int questions = 0;
  // Two answers of no keep the wait going and the third ends it, long before the 30 seconds are
  // over. A count of exactly 3 also shows that nothing is asked after the yes.
  files.giveWayToStop([&] { return ++questions == 3; });
  expectRunError(70, Position::OPEN_BULLETIN, [&] {
    files.openLineOutput(pathOf("bbs/bulletin.txt"), Position::OPEN_BULLETIN);
  });
  EXPECT_EQ(questions, 3);
  EXPECT_TRUE(files.gaveWayToStop());
  EXPECT_EQ(directory.contents("bbs/bulletin.txt"), "an earlier bulletin\r\n");
  host.closeFile(static_cast<int>(holder.value));
}

// On Linux /dev/full can be opened, but a write to it fails with ENOSPC. The error therefore
// belongs to putText and carries the position of the write, not that of the open.
TEST_F(FileAccessOnHostTest, ABulletinOnAFullDeviceStopsWith61) {
  LineWriter writer = files.openLineOutput("/dev/full", Position::OPEN_BULLETIN);
  expectRunError(DISK_FULL, Position::WRITE_BULLETIN_HEAD,
                 [&] { writer.putText("{NS", Position::WRITE_BULLETIN_HEAD); });
}

TEST_F(FileAccessOnHostTest, AMissingDirectoryIs76ForEveryOpen) {
  for (const Opener& opener : OPENERS) {
    SCOPED_TRACE(opener.name);
    expectRunError(PATH_NOT_FOUND, opener.where,
                   [&] { opener.open(files, pathOf("NODE1/LOG.DAT")); });
    // Here a plain file stands where a directory is needed, which counts as a missing path too.
    expectRunError(PATH_NOT_FOUND, opener.where,
                   [&] { opener.open(files, pathOf("bbs/log.dat/LOG.DAT")); });
  }
  EXPECT_FALSE(directory.exists("NODE1"));
}

TEST_F(FileAccessOnHostTest, ADirectoryOpenedAsAFileIs75ForEveryOpen) {
  for (const Opener& opener : OPENERS) {
    // A directory must be recognised in another case, with a trailing separator and through ".".
    for (const char* name : {"BBS", "bbs/", "bbs\\."}) {
      SCOPED_TRACE(std::string(opener.name) + " " + name);
      expectRunError(ACCESS_REFUSED, opener.where, [&] { opener.open(files, pathOf(name)); });
    }
  }
}

TEST_F(FileAccessOnHostTest, ANameHoldingANulByteIsRefusedNotCut) {
  // The NUL is added as a string of its own because a literal holding it would end there. Handed
  // to a C call, the whole path would read as bbs/log.dat, and the line output would empty that
  // file.
  text path = textOf(directory.at("bbs/log.dat") + std::string(1, '\0') + "x");
  for (const Opener& opener : OPENERS) {
    SCOPED_TRACE(opener.name);
    expectRunError(ACCESS_REFUSED, opener.where, [&] { opener.open(files, path); });
  }
  EXPECT_EQ(directory.contents("bbs/log.dat"), std::string(64, 'a'));
}

// The refusal comes from the open itself, before the step that empties the file.
TEST_F(FileAccessOnHostTest, AReadOnlyFileOpenedForWritingIs75AndKeepsItsContent) {
  if (::geteuid() == 0) GTEST_SKIP() << "root is granted write access to read-only files";
  ASSERT_EQ(::chmod(directory.at("bbs/bulletin.txt").c_str(), 0444), 0);
  expectRunError(ACCESS_REFUSED, Position::OPEN_BULLETIN, [&] {
    files.openLineOutput(pathOf("BBS/BULLETIN.TXT"), Position::OPEN_BULLETIN);
  });
  EXPECT_EQ(directory.contents("bbs/bulletin.txt"), "an earlier bulletin\r\n");
}

TEST_F(FileAccessOnHostTest, MissingFilesAreCreatedOnlyByTheCreatingOpens) {
  expectRunError(FILE_NOT_FOUND, Position::OPEN_CONFIGURATION, [&] {
    files.openTextInput(pathOf("bbs/CALL1.CFG"), Position::OPEN_CONFIGURATION);
  });
  EXPECT_FALSE(directory.exists("bbs/CALL1.CFG"));

  // Mixes a drive letter, the temporary directory's own slashes and backslashes. BBS must be
  // matched to bbs, while Bull.Txt is new and keeps its spelling.
  files.openLineOutput(textOf("C:" + directory.path() + "\\BBS\\Bull.Txt"),
                       Position::OPEN_BULLETIN);
  EXPECT_TRUE(directory.exists("bbs/Bull.Txt"));
  EXPECT_EQ(directory.contents("bbs/Bull.Txt"), "");

  RecordFile log = files.openRecordInput(pathOf("BBS/CALLER.LOG"), 64, Position::OPEN_CALLER_LOG);
  EXPECT_TRUE(directory.exists("bbs/CALLER.LOG"));
  EXPECT_EQ(log.fileLength(Position::MEASURE_CALLER_LOG), 0u);
}

// A bulletin path that is a symbolic link is followed as the open follows it, also to a target
// that does not exist yet, which the open would create: through a link to one of its inputs the
// run would write the bulletin into that input.
TEST_F(FileAccessOnHostTest, LineOutputThroughALinkToOneOfItsInputsIs75AndCreatesNothing) {
  // The only one of the three inputs that exists, so the cases cover links to a present file as
  // well as to files still to be created.
  directory.writeFile("bbs/CALL1.CFG", "the configuration\r\n");
  const std::vector<text> inputs = {pathOf("BBS/NEW.LOG"), pathOf("BBS/HEADER.TXT"),
                                    pathOf("BBS/CALL1.CFG")};
  struct LinkCase {
    const char* what;
    // A relative target counts from the directory that holds the link. In the last case b.txt
    // leads to chain, chain to ../bbs/NEW.LOG, and that is the input NEW.LOG in bbs.
    std::vector<std::pair<std::string, std::string>> links;  // name in bbs, what it holds
  } cases[] = {
      {"a caller log still to be created", {{"b.txt", "NEW.LOG"}}},
      {"a missing header file, in another case", {{"b.txt", "header.txt"}}},
      {"the configuration file, by its full path", {{"b.txt", directory.at("bbs/CALL1.CFG")}}},
      {"a link to a link", {{"b.txt", "chain"}, {"chain", "../bbs/NEW.LOG"}}},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, target] : c.links) {
      ASSERT_EQ(::symlink(target.c_str(), directory.at("bbs/" + name).c_str()), 0);
    }
    expectRunError(ACCESS_REFUSED, Position::OPEN_BULLETIN, [&] {
      files.openLineOutput(pathOf("BBS/B.TXT"), Position::OPEN_BULLETIN, inputs);
    });
    // Each case makes its own b.txt, and symlink fails on a name that is already taken.
    for (const auto& link : c.links)
      ASSERT_EQ(::unlink(directory.at("bbs/" + link.first).c_str()), 0);
  }
  // Opening a link whose target is missing would create the target, so its absence shows that the
  // refusal came first.
  EXPECT_FALSE(directory.exists("bbs/NEW.LOG"));
  EXPECT_FALSE(directory.exists("bbs/header.txt"));
  EXPECT_EQ(directory.contents("bbs/CALL1.CFG"), "the configuration\r\n");

  // A link to a file that is no input is written through, as any path is.
  ASSERT_EQ(::symlink("bulletin.txt", directory.at("bbs/b.txt").c_str()), 0);
  LineWriter writer = files.openLineOutput(pathOf("BBS/B.TXT"), Position::OPEN_BULLETIN, inputs);
  writer.putText("{NS", Position::WRITE_BULLETIN_HEAD);
  EXPECT_EQ(directory.contents("bbs/bulletin.txt"), "{NS");
}

TEST_F(FileAccessOnHostTest, LineOutputEmptiesTheFileOfAnyCase) {
  files.openLineOutput(pathOf("BBS/BULLETIN.TXT"), Position::OPEN_BULLETIN);
  EXPECT_EQ(directory.contents("bbs/bulletin.txt"), "");
  EXPECT_FALSE(directory.exists("bbs/BULLETIN.TXT"));
}

// The record file is opened without a lock, and its length is asked anew each time: another
// program's append takes it from 64 to 128 bytes while it is open, and the new record can be read
// from byte 64 on.
TEST_F(FileAccessOnHostTest, OpenFilesStaySharedWithOtherPrograms) {
  RecordFile log = files.openRecordInput(pathOf("BBS/LOG.DAT"), 64, Position::OPEN_CALLER_LOG);
  {
    std::ofstream board(directory.at("bbs/log.dat"), std::ios::binary | std::ios::app);
    board << std::string(64, 'b');
  }
  EXPECT_EQ(log.fileLength(Position::MEASURE_CALLER_LOG), 128u);
  EXPECT_EQ(log.readRecordBytes(64, Position::READ_CALLER_RECORD), std::string(64, 'b'));
}

// A plain POSIX open of a pipe waits until its other end is opened too, which could hold a run up
// for ever. Both directions must come back without that wait, the write with an error and the read
// with a usable handle.
TEST_F(FileAccessOnHostTest, ANamedPipeWithoutItsOtherEndDoesNotHoldTheRunUp) {
  ASSERT_EQ(::mkfifo(directory.at("bbs/pipe").c_str(), 0600), 0);
  // No program reads the pipe: the write open is refused at once (device not available).
  expectRunError(DEVICE_UNAVAILABLE, Position::OPEN_BULLETIN,
                 [&] { files.openLineOutput(pathOf("BBS/PIPE"), Position::OPEN_BULLETIN); });
  // No program writes it: the read open returns at once.
  TextItemReader reader = files.openTextInput(pathOf("BBS/PIPE"), Position::OPEN_HEADER);
  files.closeFile(reader.handle());
}

}  // namespace
}  // namespace quorlist
