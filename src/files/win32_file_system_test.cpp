// The Win32 file layer on the machine's own files, through the file room: the refusals that a
// test can provoke for real give their rows of the failure table, and a board that keeps its
// files open, shared, does not stand in the run's way.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "files/file_access.h"
#include "files/same_file.h"
#include "files/system_errors.h"
#include "files/win32_code_page.h"
#include "testing/catch_run_error.h"
#include "testing/run_error_of.h"
#include "testing/temporary_directory.h"
#include "testing/win32_machine.h"

namespace quorlist {
namespace {

using testing::catchRunError;
using testing::Holder;
using testing::missingDrive;
using testing::missingPort;
using testing::PortThere;
using testing::runErrorOf;
using testing::TemporaryDirectory;

// The three opens, so that a rule shared by all of them is checked on each.
struct Opener {
  const char* name;
  std::function<int(FileAccess&, const text&)> open;
};

const Opener OPENERS[] = {
    {"openTextInput",
     [](FileAccess& files, const text& path) {
       return files.openTextInput(path, Position::OPEN_HEADER).handle();
     }},
    {"openLineOutput",
     [](FileAccess& files, const text& path) {
       return files.openLineOutput(path, Position::OPEN_BULLETIN).handle();
     }},
    {"openRecordInput",
     [](FileAccess& files, const text& path) {
       return files.openRecordInput(path, 64, Position::OPEN_CALLER_LOG).handle();
     }},
};

class Win32FileAccessTest : public ::testing::Test {
 protected:
  Win32FileAccessTest() {
    directory.makeDirectory("BBS");
    directory.writeFile("BBS/caller.log", std::string(64, 'A'));
  }
  ~Win32FileAccessTest() override { files.closeAllFiles(); }

  // The error number that each open stops with on `path` (each reading open only, where the
  // bulletin's open would wait).
  void expectEveryOpenStops(const std::string& path, int errorNumber, bool readersOnly = false) {
    for (const Opener& opener : OPENERS) {
      if (readersOnly && opener.name == std::string("openLineOutput")) continue;
      std::optional<RunError> error =
          catchRunError([&] { opener.open(files, text::fromBytes(path)); });
      ASSERT_TRUE(error) << opener.name << " " << path;
      EXPECT_EQ(error->errorNumber, errorNumber) << opener.name << " " << path;
    }
  }

  std::string windowsPath(const std::string& relative) const {
    return directory.path() + "\\" + relative;
  }

  TemporaryDirectory directory;
  FileAccess files{hostFileSystem()};
};

TEST_F(Win32FileAccessTest, RefusalsGiveTheirRowsOfTheTable) {
  Holder exclusive(directory.at("BBS/LOCKED.LOG"), GENERIC_READ | GENERIC_WRITE, 0);
  ASSERT_TRUE(exclusive.holds());
  expectEveryOpenStops(windowsPath("BBS\\LOCKED.LOG"), 70, true);
  expectEveryOpenStops(windowsPath("BBS"), 75);
  expectEveryOpenStops(windowsPath("NODE1\\CALLER.LOG"), 76);
  const std::string drive = missingDrive();
  ASSERT_FALSE(drive.empty());
  expectEveryOpenStops(drive + "\\BBS\\CALLER.LOG", 68);
  expectEveryOpenStops(drive + "CALLER.LOG", 68);
  EXPECT_FALSE(directory.exists("NODE1"));
}

TEST_F(Win32FileAccessTest, OnlyTextInputNeedsTheFile) {
  std::optional<RunError> error = catchRunError([&] {
    files.openTextInput(text::fromBytes(windowsPath("BBS\\CALL1.CFG")),
                        Position::OPEN_CONFIGURATION);
  });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->errorNumber, 53);
  EXPECT_EQ(error->positionNumber, static_cast<int>(Position::OPEN_CONFIGURATION));
  EXPECT_FALSE(directory.exists("BBS/CALL1.CFG"));

  files.openRecordInput(text::fromBytes(windowsPath("BBS\\NEW.LOG")), 64,
                        Position::OPEN_CALLER_LOG);
  files.openLineOutput(text::fromBytes(windowsPath("BBS\\BULL.TXT")), Position::OPEN_BULLETIN);
  EXPECT_TRUE(directory.exists("BBS/NEW.LOG"));
  EXPECT_TRUE(directory.exists("BBS/BULL.TXT"));
}

// The board keeps the caller log open for appending and the bulletin open for reading, both
// shared: the run reads and writes beside it, and sees what the board appended.
TEST_F(Win32FileAccessTest, TheBoardMayKeepItsFilesOpenShared) {
  const DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
  Holder board(directory.at("BBS/caller.log"), GENERIC_READ | GENERIC_WRITE, sharing);
  Holder reader(directory.at("BBS/BULL.TXT"), GENERIC_READ, sharing);
  ASSERT_TRUE(board.holds() && reader.holds());

  RecordFile log = files.openRecordInput(text::fromBytes(windowsPath("BBS\\CALLER.LOG")), 64,
                                         Position::OPEN_CALLER_LOG);
  EXPECT_EQ(log.fileLength(Position::MEASURE_CALLER_LOG), 64u);
  board.append(std::string(64, 'B'));
  EXPECT_EQ(log.fileLength(Position::MEASURE_CALLER_LOG), 128u);
  char record[64];
  SystemAnswer read = hostFileSystem().readAt(log.handle(), 64, record, sizeof record);
  EXPECT_EQ(read.value, 64);
  EXPECT_EQ(std::string(record, 64), std::string(64, 'B'));
  EXPECT_EQ(hostFileSystem().readAt(log.handle(), 128, record, sizeof record).value, 0);

  LineWriter bulletin =
      files.openLineOutput(text::fromBytes(windowsPath("BBS\\BULL.TXT")), Position::OPEN_BULLETIN);
  EXPECT_EQ(hostFileSystem().writeBytes(bulletin.handle(), "{NS\r\n", 5).value, 5);
}

// A program that holds the bulletin and shares no writes (a viewer showing it to a caller) is
// waited for, as another run's write lock is, and stops the run with 70 when it keeps it.
TEST_F(Win32FileAccessTest, ABulletinHeldWithoutSharingWritesIsWaitedFor) {
  directory.writeFile("BBS/BULL.TXT", "shown to a caller\r\n");
  const std::string bulletin = windowsPath("BBS\\BULL.TXT");
  Holder viewer(directory.at("BBS/BULL.TXT"), GENERIC_READ, FILE_SHARE_READ);
  ASSERT_TRUE(viewer.holds());
  SystemAnswer refused = hostFileSystem().openFileWaiting(bulletin, OpenMode::WRITE_CREATE,
                                                          std::chrono::milliseconds(100));
  ASSERT_TRUE(refused.failed());
  EXPECT_EQ(errorNumberForSystemError(refused.error), 70);
  EXPECT_EQ(directory.contents("BBS/BULL.TXT"), "shown to a caller\r\n");

  std::thread caller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    viewer.release();
  });
  std::optional<RunError> error =
      runErrorOf([&] { files.openLineOutput(text::fromBytes(bulletin), Position::OPEN_BULLETIN); });
  caller.join();
  EXPECT_FALSE(error);
  EXPECT_EQ(directory.contents("BBS/BULL.TXT"), "");
}

// Names are code page 437 bytes: 0x81 is u with diaeresis. Case is the file system's business,
// so a name in capitals finds the file spelled in small letters and leaves its spelling alone.
TEST_F(Win32FileAccessTest, NamesAreCodePage437AndCaseIsLeftToTheSystem) {
  files.openLineOutput(text::fromBytes(windowsPath("BBS\\MEN\x81.TXT")), Position::OPEN_BULLETIN);
  const std::wstring wide =
      std::filesystem::path(directory.path()).wstring() + L"\\BBS\\MEN\u00fc.TXT";
  EXPECT_NE(::GetFileAttributesW(wide.c_str()), INVALID_FILE_ATTRIBUTES);

  RecordFile log = files.openRecordInput(text::fromBytes(windowsPath("bbs\\CALLER.LOG")), 64,
                                         Position::OPEN_CALLER_LOG);
  EXPECT_EQ(log.fileLength(Position::MEASURE_CALLER_LOG), 64u);
  std::vector<std::string> names;
  hostFileSystem().listDirectory(windowsPath("BBS"), names);
  EXPECT_EQ(names, (std::vector<std::string>{"MEN\x81.TXT", "caller.log"}));
}

// Two runs on one bulletin take turns by the write lock, while the board reads the bulletin on:
// the lock keeps out writers only.
TEST_F(Win32FileAccessTest, TheWriteLockKeepsOutWritersNotReaders) {
  FileSystem& host = hostFileSystem();
  const std::string bulletin = windowsPath("BBS\\BULL.TXT");
  directory.writeFile("BBS/BULL.TXT", "{NS\r\n");
  const int first = static_cast<int>(host.openFile(bulletin, OpenMode::WRITE_CREATE).value);
  const int second = static_cast<int>(host.openFile(bulletin, OpenMode::WRITE_CREATE).value);
  const int reader = static_cast<int>(host.openFile(bulletin, OpenMode::READ_EXISTING).value);
  ASSERT_FALSE(host.lockForWriting(first, std::chrono::milliseconds(0)).failed());

  SystemAnswer refused = host.lockForWriting(second, std::chrono::milliseconds(50));
  ASSERT_TRUE(refused.failed());
  EXPECT_EQ(errorNumberForSystemError(refused.error), 70);
  char bytes[8] = {};
  EXPECT_EQ(host.readAt(reader, 0, bytes, sizeof bytes).value, 5);

  EXPECT_FALSE(host.truncateFile(first).failed());
  EXPECT_EQ(host.fileLength(reader).value, 0);
  host.closeFile(first);
  EXPECT_FALSE(host.lockForWriting(second, std::chrono::milliseconds(0)).failed());
  host.closeFile(second);
  host.closeFile(reader);
}

// A device is never read as a file: the console or a port named as the header or the caller
// log is refused at its open, without being opened, wherever the name points and whatever its
// extension; NUL reads as an empty file. A device this machine lacks is not there (68).
TEST_F(Win32FileAccessTest, OnlyTheNullDeviceIsReadAndAMissingOneIsNotThere) {
  PortThere port;
  ASSERT_TRUE(port.defined());
  const std::string absent = missingPort();
  ASSERT_FALSE(absent.empty());
  struct Case {
    std::string path;
    int errorNumber;  // 0: reads as an empty file
  };
  const Case cases[] = {
      {"NUL", 0},
      {windowsPath("NOSUCH\\nul.txt"), 0},
      {"\\\\.\\NUL", 0},
      {"COM7", 75},
      {windowsPath("BBS\\COM7.LOG"), 75},
      {"con", 75},
      {windowsPath("NOSUCH\\CONIN$"), 75},
      {absent, 68},
      {windowsPath("BBS\\" + absent + ".TXT"), 68},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.path);
    const text path = text::fromBytes(row.path);
    std::optional<RunError> header =
        runErrorOf([&] { files.openTextInput(path, Position::OPEN_HEADER); });
    std::optional<RunError> log =
        runErrorOf([&] { files.openRecordInput(path, 64, Position::OPEN_CALLER_LOG); });
    if (row.errorNumber == 0) {
      ASSERT_FALSE(header || log);
      EXPECT_TRUE(
          files.openTextInput(path, Position::OPEN_HEADER).atEndOfFile(Position::READ_HEADER));
      RecordFile empty = files.openRecordInput(path, 64, Position::OPEN_CALLER_LOG);
      EXPECT_EQ(empty.fileLength(Position::MEASURE_CALLER_LOG), 0u);
      continue;
    }
    ASSERT_TRUE(header && log);
    EXPECT_EQ(header->errorNumber, row.errorNumber);
    EXPECT_EQ(header->positionNumber, static_cast<int>(Position::OPEN_HEADER));
    EXPECT_EQ(log->errorNumber, row.errorNumber);
    EXPECT_EQ(log->positionNumber, static_cast<int>(Position::OPEN_CALLER_LOG));
  }
  EXPECT_FALSE(directory.exists("NOSUCH"));
}

// A bulletin that names a device is written to it; one that is not there stops the run.
TEST_F(Win32FileAccessTest, ABulletinGoesToTheDeviceItNames) {
  for (const std::string& path : {std::string("NUL"), windowsPath("BBS\\NUL.TXT")}) {
    LineWriter bulletin = files.openLineOutput(text::fromBytes(path), Position::OPEN_BULLETIN);
    EXPECT_EQ(hostFileSystem().writeBytes(bulletin.handle(), "{NS\r\n", 5).value, 5) << path;
  }
  EXPECT_FALSE(directory.exists("BBS/NUL.TXT"));
  expectEveryOpenStops(missingPort(), 68);
}

// The bulletin is kept off the run's inputs by the names Windows makes of them, before either
// exists: trailing dots and spaces dropped, case folded beyond ASCII (0x82 and 0x90 are e and E
// with acute accent in code page 437).
TEST_F(Win32FileAccessTest, ABulletinToBeIsTheSameFileByWindowsRules) {
  struct Case {
    const char* bulletin;
    const char* log;
    bool same;
  };
  const Case cases[] = {
      {"NEWLOG.LOG.", "NEWLOG.LOG", true},
      {"NEWLOG.LOG ", "NEWLOG.LOG", true},
      {"NEWLOG.LOG. . ", "newlog.log", true},
      {"NEWL\x82G.LOG", "NEWL\x90G.LOG", true},
      {"NOSUCH\\..\\NEWLOG.LOG", "NEWLOG.LOG", true},
      {"NEWL\x82G.LOG", "NEWLEG.LOG", false},
      {"NEWLOG.LOG", "NEWLOG.LOGX", false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.bulletin) + " beside " + row.log);
    const std::vector<text> inputs{text::fromBytes(windowsPath(row.log))};
    std::optional<RunError> refused = runErrorOf([&] {
      files.openLineOutput(text::fromBytes(windowsPath(row.bulletin)), Position::OPEN_BULLETIN,
                           inputs);
    });
    files.closeAllFiles();
    if (row.same) {
      ASSERT_TRUE(refused);
      EXPECT_EQ(refused->errorNumber, 75);
      EXPECT_EQ(refused->positionNumber, static_cast<int>(Position::OPEN_BULLETIN));
      std::vector<std::string> names;
      hostFileSystem().listDirectory(directory.path(), names);
      EXPECT_EQ(names, std::vector<std::string>{"BBS"});
    } else {
      EXPECT_FALSE(refused);
      ::DeleteFileW(wideFromCodePage437(windowsPath(row.bulletin)).c_str());
    }
  }
}

// A path in the device namespace that leads to a file on a drive ("\\.\C:\BBS\HEADER.TXT") is
// that file, not a device: the bulletin spelled so is kept off the inputs, before anything is
// created or emptied, and an input spelled so is read as the file it names.
TEST_F(Win32FileAccessTest, TheDeviceNamespaceNamesTheFileItLeadsTo) {
  directory.writeFile("BBS/HEADER.TXT", "header\r\n");
  directory.writeFile("BBS/CALL1.CFG", "CALLER.LOG\r\n");
  const auto devicePath = [&](const std::string& relative) {
    return "\\\\.\\" + windowsPath(relative);
  };
  struct Case {
    std::string bulletin;
    std::string input;
  };
  const Case cases[] = {
      {devicePath("BBS\\HEADER.TXT"), windowsPath("BBS\\HEADER.TXT")},
      {devicePath("bbs\\call1.cfg"), windowsPath("BBS\\CALL1.CFG")},
      {devicePath("BBS\\NOSUCH\\..\\HEADER.TXT."), windowsPath("BBS\\HEADER.TXT")},
      {windowsPath("BBS\\caller.log"), devicePath("BBS\\CALLER.LOG")},
      {devicePath("BBS\\NEW.LOG"), windowsPath("BBS\\NEW.LOG")},
      {windowsPath("BBS\\NEW.LOG"), devicePath("BBS\\new.log")},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.bulletin + " beside " + row.input);
    const std::vector<text> inputs{text::fromBytes(row.input)};
    std::optional<RunError> refused = runErrorOf([&] {
      files.openLineOutput(text::fromBytes(row.bulletin), Position::OPEN_BULLETIN, inputs);
    });
    files.closeAllFiles();
    EXPECT_EQ(refused.value_or(RunError{}).errorNumber, 75);
    EXPECT_EQ(refused.value_or(RunError{}).positionNumber,
              static_cast<int>(Position::OPEN_BULLETIN));
  }
  EXPECT_EQ(directory.contents("BBS/HEADER.TXT"), "header\r\n");
  EXPECT_EQ(directory.contents("BBS/CALL1.CFG"), "CALLER.LOG\r\n");
  EXPECT_EQ(directory.contents("BBS/caller.log"), std::string(64, 'A'));
  EXPECT_FALSE(directory.exists("BBS/NEW.LOG"));

  TextItemReader header =
      files.openTextInput(text::fromBytes(devicePath("BBS\\HEADER.TXT")), Position::OPEN_HEADER);
  EXPECT_FALSE(header.atEndOfFile(Position::READ_HEADER));
  RecordFile log = files.openRecordInput(text::fromBytes(devicePath("BBS\\CALLER.LOG")), 64,
                                         Position::OPEN_CALLER_LOG);
  EXPECT_EQ(log.fileLength(Position::MEASURE_CALLER_LOG), 64u);
  // A path that the system takes as it stands, without its own rules, holds "?": a bad name.
  std::optional<RunError> unprepared = runErrorOf([&] {
    files.openTextInput(text::fromBytes("\\\\?\\" + windowsPath("BBS\\HEADER.TXT")),
                        Position::OPEN_HEADER);
  });
  ASSERT_TRUE(unprepared);
  EXPECT_EQ(unprepared->errorNumber, 64);
}

// A file is the same file by whatever spelling names it; a directory has an identity too.
TEST_F(Win32FileAccessTest, IdentityFollowsTheFileNotTheSpelling) {
  FileSystem& host = hostFileSystem();
  directory.writeFile("BBS/OTHER.LOG", "");
  FileIdentity log, again, other, folder;
  ASSERT_FALSE(host.identifyFile(windowsPath("BBS\\CALLER.LOG"), log).failed());
  ASSERT_FALSE(host.identifyFile(windowsPath("bbs\\..\\BBS\\Caller.Log"), again).failed());
  ASSERT_FALSE(host.identifyFile(windowsPath("BBS\\OTHER.LOG"), other).failed());
  ASSERT_FALSE(host.identifyFile(windowsPath("BBS"), folder).failed());
  EXPECT_EQ(log, again);
  EXPECT_NE(log, other);
  EXPECT_NE(log, folder);
  FileIdentity none;
  EXPECT_TRUE(isMissingEntry(host.identifyFile(windowsPath("BBS\\NONE.LOG"), none).error));
}

// A change notice names an entry as it is on disk; it is the run's file by every spelling the
// system opens as that file: trailing dots and spaces, case beyond ASCII (0x82 and 0x90 are e
// and E with acute accent), the short 8.3 name, and a name still to be created.
TEST_F(Win32FileAccessTest, AnEntryOnDiskIsTheFileOfEverySpellingTheSystemOpens) {
  FileSystem& host = hostFileSystem();
  for (const char* name : {"CALLERS.LOG", "caf\x82.log", "LongFileName.Log"}) {
    host.closeFile(static_cast<int>(
        host.openFile(windowsPath(std::string("BBS\\") + name), OpenMode::WRITE_CREATE).value));
  }
  wchar_t shortPath[MAX_PATH];
  const std::wstring longPath = wideFromCodePage437(windowsPath("BBS\\LongFileName.Log"));
  ASSERT_NE(::GetShortPathNameW(longPath.c_str(), shortPath, MAX_PATH), 0u);
  const std::string shortName =
      codePage437FromWide(std::filesystem::path(shortPath).filename().wstring());
  ASSERT_NE(shortName, "LongFileName.Log");
  struct Case {
    std::string onDisk;
    std::string spelled;
    bool same;
  };
  const Case cases[] = {
      {"CALLERS.LOG", "callers.log", true},    {"CALLERS.LOG", "CALLERS.LOG.", true},
      {"CALLERS.LOG", "CALLERS.LOG . ", true}, {"caf\x82.log", "CAF\x90.LOG", true},
      {"LongFileName.Log", shortName, true},   {"NEWLOG.LOG", "newlog.log.", true},
      {"CALLERS.LOG", "CALLERS.LO", false},    {"CALLERS.LOG", shortName, false},
      {"caf\x82.log", "CAFE.LOG", false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.onDisk + " spelled " + row.spelled);
    EXPECT_EQ(namesSameEntry(host, windowsPath("BBS"), row.onDisk, row.spelled), row.same);
  }
}

// A board in an emulator keeps its drive in a folder (QUORLIST_DRIVE_<letter>): a path on that
// drive lands in the folder, and ".." never leads out of it; without the variable the letter is
// the system's own, here a drive that is not there.
TEST_F(Win32FileAccessTest, ADriveKeptInAFolderLandsThereAndStaysInside) {
  const std::string drive = missingDrive();
  ASSERT_FALSE(drive.empty());
  const std::wstring variable = L"QUORLIST_DRIVE_" + wideFromCodePage437(drive.substr(0, 1));
  ::SetEnvironmentVariableW(variable.c_str(), wideFromCodePage437(windowsPath("BBS")).c_str());
  for (const std::string& path : {drive + "\\CALLER.LOG", drive + "\\..\\..\\caller.log",
                                  drive + "CALLER.LOG", drive + "\\NOSUCH\\..\\CALLER.LOG"}) {
    RecordFile log = files.openRecordInput(text::fromBytes(path), 64, Position::OPEN_CALLER_LOG);
    EXPECT_EQ(log.fileLength(Position::MEASURE_CALLER_LOG), 64u) << path;
  }
  std::optional<RunError> missingFolder = runErrorOf([&] {
    files.openTextInput(text::fromBytes(drive + "\\NOSUCH\\HEADER.TXT"), Position::OPEN_HEADER);
  });
  ::SetEnvironmentVariableW(variable.c_str(), nullptr);
  EXPECT_EQ(missingFolder.value_or(RunError{}).errorNumber, 76);
  expectEveryOpenStops(drive + "\\CALLER.LOG", 68);
}

}  // namespace
}  // namespace quorlist
