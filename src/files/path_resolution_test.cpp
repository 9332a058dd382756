#include "files/path_resolution.h"

#include <gtest/gtest.h>

#include <string>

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

struct PrepareCase {
  std::string path;
  std::string prepared;
};

TEST(PrepareFilePathTest, UpperCasesLettersAndKeepsEverythingElse) {
  const PrepareCase cases[] = {
      {"c:\\bbs\\log.dat", "C:\\BBS\\LOG.DAT"},
      {" bulletin.txt  ", " BULLETIN.TXT  "},
      {"/home/Board/calls 1.log", "/HOME/BOARD/CALLS 1.LOG"},
      {"caf\xe9-\x82.txt{}`@[", "CAF\xe9-\x82.TXT{}`@["},  // only a-z change
      {std::string(300, 'a'), std::string(255, 'A')},
      {std::string(255, 'x') + "*", std::string(255, 'X')},  // cut before the name is checked
  };
  for (const PrepareCase& c : cases) {
    EXPECT_EQ(prepareFilePath(textOf(c.path), Position::OPEN_BULLETIN).bytes(), c.prepared)
        << c.path;
  }
}

TEST(HostPathPartsTest, SplitAtTheLastSlash) {
  struct Case {
    std::string path, directory, entry;
  };
  const Case cases[] = {
      {"LOG.DAT", ".", "LOG.DAT"},
      {"/LOG.DAT", "/", "LOG.DAT"},
      {"bbs/Calls/LOG.DAT", "bbs/Calls", "LOG.DAT"},
      {"/srv/bbs/", "/srv/bbs", ""},
      {"dir\\LOG.DAT", ".", "dir\\LOG.DAT"},  // a backslash is part of a host name
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hostDirectoryOf(c.path), c.directory) << c.path;
    EXPECT_EQ(hostEntryNameOf(c.path), c.entry) << c.path;
  }
}

TEST(HostPathPartsTest, BoardPathsSplitAtEitherSeparatorKeepingTheDrive) {
  struct Case {
    std::string path, directory, entry;
  };
  const Case cases[] = {
      {"LOG.DAT", ".", "LOG.DAT"},
      {"C:\\BBS\\Calls\\LOG.DAT", "C:\\BBS\\Calls", "LOG.DAT"},
      {"C:\\LOG.DAT", "C:\\", "LOG.DAT"},
      {"c:/bbs/LOG.DAT", "c:/bbs", "LOG.DAT"},
      {"C:LOG.DAT", "C:.", "LOG.DAT"},
      {"C:BBS\\LOG.DAT", "C:BBS", "LOG.DAT"},
      {"\\LOG.DAT", "\\", "LOG.DAT"},
      {"LOGS\\LOG.DAT", "LOGS", "LOG.DAT"},
      {"\\\\SERVER\\BBS\\LOG.DAT", "\\\\SERVER\\BBS", "LOG.DAT"},
      // The roots hold themselves, so that a walk up ends there.
      {"C:\\", "C:\\", ""},
      {"C:.", "C:.", ""},
      {".", ".", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(boardDirectoryOf(c.path), c.directory) << c.path;
    EXPECT_EQ(boardEntryNameOf(c.path), c.entry) << c.path;
  }
}

// A file system is handed paths its own way, and splits them so: the host's at "/" alone, one
// that takes the board's paths at either separator, keeping the drive.
TEST(HostPathPartsTest, EachFileSystemSplitsThePathsItIsHanded) {
  struct BoardPaths : testing::MemoryFileSystem {
    bool takesBoardPaths() const override { return true; }
  };
  testing::MemoryFileSystem host;
  BoardPaths board;
  EXPECT_EQ(directoryOf(host, "dir\\LOG.DAT"), ".");
  EXPECT_EQ(entryNameOf(host, "dir\\LOG.DAT"), "dir\\LOG.DAT");
  EXPECT_EQ(directoryOf(host, "/srv/bbs/LOG.DAT"), "/srv/bbs");
  EXPECT_EQ(directoryOf(board, "dir\\LOG.DAT"), "dir");
  EXPECT_EQ(entryNameOf(board, "dir\\LOG.DAT"), "LOG.DAT");
  EXPECT_EQ(directoryOf(board, "C:LOG.DAT"), "C:.");
}

TEST(PrepareFilePathTest, EmptyNamesAndWildcardsAreBadFileNames) {
  for (const char* path : {"", "*.DAT", "LOG?.DAT", "C:\\BBS\\*", "?"}) {
    SCOPED_TRACE(path);
    expectRunError(BAD_FILE_NAME, Position::OPEN_HEADER,
                   [&] { prepareFilePath(textOf(path), Position::OPEN_HEADER); });
  }
}

struct ResolveCase {
  std::string path;
  std::string hostPath;
  bool directoryFound;
  CaseMatch caseMatch = CaseMatch::AS_WRITTEN;
};

// A board's files as another machine left them: lower case, upper case and mixed case.
class ResolveInMemoryTest : public ::testing::Test {
 protected:
  ResolveInMemoryTest() {
    fileSystem.addDirectory("/bbs");
    fileSystem.addFile("/bbs/log.dat", "");
    fileSystem.addFile("/bbs/header.txt", "");
    fileSystem.addDirectory("/bbs/Node1");
    fileSystem.addDirectory("/UPPER");
    fileSystem.addFile("/UPPER/CALLER.LOG", "");
    fileSystem.addDirectory("/choice");
    fileSystem.addFile("/choice/log.dat", "");
    fileSystem.addFile("/choice/LOG.DAT", "");
    fileSystem.addFile("/choice/Log.Dat", "");
    fileSystem.addFile("/choice/lOG.dAT", "");
    fileSystem.addFile("/choice/bull.txt", "");
    fileSystem.addFile("/choice/Bull.Txt", "");
    fileSystem.addFile("/choice/bULL.TXT", "");
    fileSystem.addFile("/choice/spaced ", "");
    fileSystem.addFile("local.cfg", "");
  }

  void expectResolved(const ResolveCase& c) {
    ResolvedPath resolved = resolveFilePath(fileSystem, textOf(c.path));
    EXPECT_EQ(resolved.hostPath, c.hostPath) << c.path;
    EXPECT_EQ(resolved.directoryFound, c.directoryFound) << c.path;
    EXPECT_EQ(resolved.caseMatch, c.caseMatch) << c.path;
  }

  MemoryFileSystem fileSystem;
};

const ResolveCase RESOLVE_CASES[] = {
    // Precedence in one directory: as written, then as prepared, then first in byte order.
    {"/choice/log.dat", "/choice/log.dat", true},
    {"/choice/lOG.dAT", "/choice/lOG.dAT", true},
    {"/choice/LoG.dAt", "/choice/LOG.DAT", true, CaseMatch::UPPER_CASE},
    {"/choice/BULL.txt", "/choice/Bull.Txt", true, CaseMatch::IGNORING_CASE},
    {"/choice/bULL.TXT", "/choice/bULL.TXT", true},
    {"/choice/BULL.DAT", "/choice/BULL.DAT", true},  // no such entry: kept as written
    // Directories are matched the same way, on every level.
    {"/BBS/LOG.DAT", "/bbs/log.dat", true, CaseMatch::IGNORING_CASE},
    {"/Bbs/NODE1/x.txt", "/bbs/Node1/x.txt", true, CaseMatch::IGNORING_CASE},
    {"/upper/caller.log", "/UPPER/CALLER.LOG", true, CaseMatch::UPPER_CASE},
    // Drive letters are dropped; backslashes separate; doubled separators count once.
    {"C:\\BBS\\LOG.DAT", "/bbs/log.dat", true, CaseMatch::IGNORING_CASE},
    {"c:/bbs/Header.Txt", "/bbs/header.txt", true, CaseMatch::IGNORING_CASE},
    {"C:LOCAL.CFG", "local.cfg", true, CaseMatch::IGNORING_CASE},
    {"LOCAL.CFG", "local.cfg", true, CaseMatch::IGNORING_CASE},
    {"\\\\bbs\\\\log.dat", "/bbs/log.dat", true},
    {"1:LOG.DAT", "1:LOG.DAT", true},  // not a drive letter: a name of its own
    // A missing last component keeps its spelling; spaces belong to the name.
    {"C:\\BBS\\Bull.Txt", "/bbs/Bull.Txt", true, CaseMatch::IGNORING_CASE},
    {"/choice/SPACED ", "/choice/spaced ", true, CaseMatch::IGNORING_CASE},
    {"/choice/SPACED", "/choice/SPACED", true},
    {"/choice/LOG.DAT ", "/choice/LOG.DAT ", true},
    // A directory on the way that is missing, or is a file.
    {"C:\\NOPE\\LOG.DAT", "/NOPE/LOG.DAT", false},
    {"/bbs/nope/deeper/LOG.DAT", "/bbs/nope/deeper/LOG.DAT", false},
    {"/BBS/LOG.DAT/X", "/bbs/log.dat/X", false, CaseMatch::IGNORING_CASE},
    {"/bbs/NODE1/", "/bbs/Node1/", true, CaseMatch::IGNORING_CASE},
    {"/bbs/nope/", "/bbs/nope/", false},
};

TEST_F(ResolveInMemoryTest, FindsEachEntryByThePrecedenceRule) {
  for (const ResolveCase& c : RESOLVE_CASES)
    expectResolved(c);
}

TEST_F(ResolveInMemoryTest, GivesTheSameAnswersFromListingsAlone) {
  fileSystem.withoutEntryCheck();
  for (const ResolveCase& c : RESOLVE_CASES)
    expectResolved(c);
}

TEST_F(ResolveInMemoryTest, UsesThePathAsWrittenCutTo255Bytes) {
  std::string longName = "/bbs/" + std::string(250, 'n');
  expectResolved({longName + "ABCDEF", longName, true});
}

TEST_F(ResolveInMemoryTest, ListsOnlyTheDirectoriesWhereTheSpellingDiffers) {
  resolveFilePath(fileSystem, "/bbs/log.dat");
  EXPECT_EQ(fileSystem.listCalls(), 0);
  resolveFilePath(fileSystem, "/bbs/LOG.DAT");
  EXPECT_EQ(fileSystem.listCalls(), 1);
  resolveFilePath(fileSystem, "C:\\BBS\\LOG.DAT");
  EXPECT_EQ(fileSystem.listCalls(), 3);
}

// A DOS emulator's drives kept in folders of this machine: C: in a folder, D: in a folder that
// is not there, E: in none.
class ResolveDriveFolderTest : public ::testing::Test {
 protected:
  ResolveDriveFolderTest() {
    for (const char* directory :
         {"/home", "/home/sysop", "/home/sysop/Drive_C", "/home/sysop/Drive_C/bbs", "/bbs"}) {
      fileSystem.addDirectory(directory);
    }
    fileSystem.addFile("/home/sysop/Drive_C/bbs/callers.log", "");
    fileSystem.addFile("/home/sysop/Drive_C/log.dat", "");
    fileSystem.addFile("/bbs/callers.log", "");
    fileSystem.addFile("log.dat", "");
    fileSystem.mapDrive('C', "/home/sysop/Drive_C");
    fileSystem.mapDrive('D', "/home/sysop/drive_d");
  }

  MemoryFileSystem fileSystem;
};

TEST_F(ResolveDriveFolderTest, LooksUpTheRestBelowTheDrivesFolder) {
  const ResolveCase cases[] = {
      // The folder as it stands; case matching below it.
      {"C:\\BBS\\CALLERS.LOG", "/home/sysop/Drive_C/bbs/callers.log", true},
      {"c:/bbs/New.Txt", "/home/sysop/Drive_C/bbs/New.Txt", true},
      {"C:\\NOPE\\X.TXT", "/home/sysop/Drive_C/NOPE/X.TXT", false},
      // Drive-relative with the current directory elsewhere: from the drive's root.
      {"C:LOG.DAT", "/home/sysop/Drive_C/log.dat", true},
      // A folder that is not there is a missing directory, whatever follows.
      {"D:\\BBS\\CALLERS.LOG", "/home/sysop/drive_d/BBS/CALLERS.LOG", false},
      {"D:LOG.DAT", "/home/sysop/drive_d/LOG.DAT", false},
      // No folder for the drive: the letter is dropped.
      {"E:\\BBS\\CALLERS.LOG", "/bbs/callers.log", true},
      {"E:LOG.DAT", "log.dat", true},
  };
  for (const ResolveCase& c : cases) {
    ResolvedPath resolved = resolveFilePath(fileSystem, textOf(c.path));
    EXPECT_EQ(resolved.hostPath, c.hostPath) << c.path;
    EXPECT_EQ(resolved.directoryFound, c.directoryFound) << c.path;
  }
}

TEST_F(ResolveDriveFolderTest, DriveRelativeNamesStayInACurrentDirectoryOnThatDrive) {
  fileSystem.mapDrive('C', "/home/sysop/Drive_C", true);
  EXPECT_EQ(resolveFilePath(fileSystem, "C:LOG.DAT").hostPath, "log.dat");
  EXPECT_EQ(resolveFilePath(fileSystem, "C:\\LOG.DAT").hostPath, "/home/sysop/Drive_C/log.dat");
}

// On DOS ".." at the root of a drive stays at that root: a path on a drive with a folder never
// leads out of the folder, however many ".." it holds. Without a folder ".." is the host's.
TEST_F(ResolveDriveFolderTest, DotDotNeverClimbsOutOfTheDrivesFolder) {
  fileSystem.mapDrive('C', "/home/sysop/Drive_C", true, 2);  // "." is C:\BBS\NODE1
  const ResolveCase cases[] = {
      {"C:\\..\\..\\OUTSIDE.TXT", "/home/sysop/Drive_C/OUTSIDE.TXT", true},
      {"C:\\BBS\\..\\..\\..\\LOG.DAT", "/home/sysop/Drive_C/log.dat", true},
      {"C:\\BBS\\.\\..\\BBS\\CALLERS.LOG", "/home/sysop/Drive_C/bbs/callers.log", true},
      {"C:/..", "/home/sysop/Drive_C", true},
      // From the current directory two levels down, two ".." reach the root and no further.
      {"C:..\\X.TXT", "../X.TXT", true},
      {"C:..\\..\\..\\..\\X.TXT", "../../X.TXT", true},
      {"C:SUB\\..\\..\\X.TXT", "../X.TXT", true},
      {"E:\\..\\BBS\\CALLERS.LOG", "/../bbs/callers.log", true},
  };
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(c.path);
    ResolvedPath resolved = resolveFilePath(fileSystem, textOf(c.path));
    EXPECT_EQ(resolved.hostPath, c.hostPath);
    EXPECT_EQ(resolved.directoryFound, c.directoryFound);
  }
  EXPECT_TRUE(findDriveLanding(fileSystem, "C:\\..\\X")->climbsAboveRoot);
  EXPECT_TRUE(findDriveLanding(fileSystem, "C:..\\..\\..\\X")->climbsAboveRoot);
  EXPECT_FALSE(findDriveLanding(fileSystem, "C:..\\..\\X")->climbsAboveRoot);
  EXPECT_FALSE(findDriveLanding(fileSystem, "E:\\..\\X")->climbsAboveRoot);
}

TEST_F(ResolveDriveFolderTest, TellsWhereADriveLetterLands) {
  EXPECT_FALSE(findDriveLanding(fileSystem, "\\BBS\\CALLERS.LOG"));
  EXPECT_FALSE(findDriveLanding(fileSystem, "1:LOG.DAT"));

  std::optional<DriveLanding> mapped = findDriveLanding(fileSystem, "c:\\bbs\\callers.log");
  ASSERT_TRUE(mapped);
  EXPECT_EQ(mapped->letter, 'C');
  ASSERT_TRUE(mapped->folder);
  EXPECT_EQ(mapped->folder->folder, "/home/sysop/Drive_C");
  EXPECT_TRUE(mapped->folder->found);
  EXPECT_FALSE(mapped->driveRelative);
  EXPECT_EQ(mapped->startsFrom, "/home/sysop/Drive_C");

  std::optional<DriveLanding> missing = findDriveLanding(fileSystem, "D:");
  ASSERT_TRUE(missing && missing->folder);
  EXPECT_FALSE(missing->folder->found);
  EXPECT_TRUE(missing->driveRelative);

  std::optional<DriveLanding> unmapped = findDriveLanding(fileSystem, "E:LOG.DAT");
  ASSERT_TRUE(unmapped);
  EXPECT_FALSE(unmapped->folder);
  EXPECT_TRUE(unmapped->driveRelative);
  EXPECT_EQ(unmapped->startsFrom, ".");
}

class BoardPathFileSystem : public MemoryFileSystem {
 public:
  bool takesBoardPaths() const override { return true; }
};

// A file system that reads the board's names itself gets each path as written, only cut, and
// is never asked for a listing; a drive letter without a folder is its own.
TEST(ResolveForBoardPathsTest, HandsThePathOverAsWritten) {
  BoardPathFileSystem fileSystem;
  fileSystem.addDirectory("/bbs");
  fileSystem.addFile("/bbs/log.dat", "");
  fileSystem.mapDrive('D', "/bbs");
  const ResolveCase cases[] = {
      {"c:\\bbs\\Log.Dat", "c:\\bbs\\Log.Dat", true},
      {"C:\\NOPE\\LOG.DAT", "C:\\NOPE\\LOG.DAT", true},
      {"\\\\server\\share\\x", "\\\\server\\share\\x", true},
      {std::string(300, 'a'), std::string(255, 'a'), true},
  };
  for (const ResolveCase& c : cases) {
    ResolvedPath resolved = resolveFilePath(fileSystem, textOf(c.path));
    EXPECT_EQ(resolved.hostPath, c.hostPath) << c.path;
    EXPECT_EQ(resolved.directoryFound, c.directoryFound) << c.path;
    EXPECT_FALSE(findDriveLanding(fileSystem, textOf(c.path))) << c.path;
  }
  EXPECT_EQ(fileSystem.listCalls(), 0);
}

// A drive with a folder (a board in an emulator on Windows keeps its C: in D:\DOSBOX\C) is that
// folder on a file system that reads the board's paths too: the rest follows it, joined by "\",
// "." and ".." taken within the drive, and the names are left to the system to match.
TEST(ResolveForBoardPathsTest, ADriveWithAFolderLandsInIt) {
  BoardPathFileSystem fileSystem;
  fileSystem.addDirectory("D:\\DOSBOX\\C\\");
  fileSystem.mapDrive('C', "D:\\DOSBOX\\C\\");
  fileSystem.mapDrive('E', "D:\\DOSBOX\\E");
  const ResolveCase cases[] = {
      {"C:\\BBS\\CALLERS.LOG", "D:\\DOSBOX\\C\\BBS\\CALLERS.LOG", true},
      {"c:/bbs/new.txt", "D:\\DOSBOX\\C\\bbs\\new.txt", true},
      {"C:\\..\\..\\WINDOWS\\X.TXT", "D:\\DOSBOX\\C\\WINDOWS\\X.TXT", true},
      {"C:\\BBS\\.\\..\\BBS\\LOG.DAT", "D:\\DOSBOX\\C\\BBS\\LOG.DAT", true},
      {"C:LOG.DAT", "D:\\DOSBOX\\C\\LOG.DAT", true},
      {"C:\\OUT\\", "D:\\DOSBOX\\C\\OUT\\", true},
      {"E:\\LOG.DAT", "D:\\DOSBOX\\E\\LOG.DAT", false},
      {"F:\\LOG.DAT", "F:\\LOG.DAT", true},
  };
  for (const ResolveCase& c : cases) {
    ResolvedPath resolved = resolveFilePath(fileSystem, textOf(c.path));
    EXPECT_EQ(resolved.hostPath, c.hostPath) << c.path;
    EXPECT_EQ(resolved.directoryFound, c.directoryFound) << c.path;
  }
  std::optional<DriveLanding> landing = findDriveLanding(fileSystem, "C:\\..\\X.TXT");
  ASSERT_TRUE(landing && landing->folder);
  EXPECT_TRUE(landing->climbsAboveRoot);

  // From a current directory in the drive's folder, a drive-relative name starts there.
  fileSystem.mapDrive('C', "D:\\DOSBOX\\C\\", true, 1);
  EXPECT_EQ(resolveFilePath(fileSystem, "C:LOG.DAT").hostPath, "LOG.DAT");
  EXPECT_EQ(resolveFilePath(fileSystem, "C:..\\..\\LOG.DAT").hostPath, "..\\LOG.DAT");
  EXPECT_EQ(fileSystem.listCalls(), 0);
}

// The same rules on the machine's own file system, where "." and ".." are real entries too.
// Where the machine's file system reads the board's names itself (Windows), there is nothing
// to match.
class ResolveOnHostTest : public ::testing::Test {
 protected:
  ResolveOnHostTest() {
    directory.makeDirectory("bbs/Node1");
    directory.writeFile("bbs/log.dat", "");
    directory.makeDirectory("UPPER");
    directory.writeFile("UPPER/CALLER.LOG", "");
    directory.makeDirectory("Mixed");
    directory.writeFile("Mixed/Header.Txt", "");
    directory.writeFile("Mixed/header.TXT", "");
  }

  ResolvedPath resolve(const std::string& path) {
    return resolveFilePath(hostFileSystem(), textOf(path));
  }

  TemporaryDirectory directory;
};

TEST_F(ResolveOnHostTest, MatchesLowerUpperAndMixedCase) {
  if (hostFileSystem().takesBoardPaths()) GTEST_SKIP() << "the file system matches names itself";
  const std::string root = directory.path();
  const ResolveCase cases[] = {
      {root + "/BBS/LOG.DAT", root + "/bbs/log.dat", true, CaseMatch::IGNORING_CASE},
      {"C:" + root + "\\bbs\\NODE1\\Bull.Txt", root + "/bbs/Node1/Bull.Txt", true,
       CaseMatch::IGNORING_CASE},
      {root + "/upper/caller.log", root + "/UPPER/CALLER.LOG", true, CaseMatch::UPPER_CASE},
      {root + "/MIXED/HEADER.TXT", root + "/Mixed/Header.Txt", true, CaseMatch::IGNORING_CASE},
      {root + "/mixed/header.TXT", root + "/Mixed/header.TXT", true, CaseMatch::IGNORING_CASE},
      {root + "/BBS/../upper/./CALLER.LOG", root + "/bbs/../UPPER/./CALLER.LOG", true,
       CaseMatch::IGNORING_CASE},
      {root + "/NOPE/LOG.DAT", root + "/NOPE/LOG.DAT", false},
      {root + "/bbs/log.dat/LOG.DAT", root + "/bbs/log.dat/LOG.DAT", false},
  };
  for (const ResolveCase& c : cases) {
    ResolvedPath resolved = resolve(c.path);
    EXPECT_EQ(resolved.hostPath, c.hostPath) << c.path;
    EXPECT_EQ(resolved.directoryFound, c.directoryFound) << c.path;
    EXPECT_EQ(resolved.caseMatch, c.caseMatch) << c.path;
  }
}

}  // namespace
}  // namespace quorlist
