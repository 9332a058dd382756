// The Win32 file layer on the machine's own files, through the file room: the refusals that a
// test can provoke for real give their rows of the failure table, and a board that keeps its
// files open, shared, does not stand in the run's way.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "files/file_access.h"
#include "files/system_errors.h"
#include "testing/catch_run_error.h"
#include "testing/temporary_directory.h"

namespace quorlist {
namespace {

using testing::catchRunError;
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

// Another program's handle on a file, opened with the sharing it chooses.
class Holder {
 public:
  Holder(const std::string& path, DWORD access, DWORD sharing)
      : handle_(::CreateFileW(std::filesystem::path(path).c_str(), access, sharing, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~Holder() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  bool holds() const { return handle_ != INVALID_HANDLE_VALUE; }

  void append(const std::string& bytes) {
    ::SetFilePointer(handle_, 0, nullptr, FILE_END);
    DWORD written = 0;
    ::WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }

 private:
  HANDLE handle_;
};

// A drive letter that names no drive of this machine.
std::string missingDrive() {
  const DWORD drives = ::GetLogicalDrives();
  for (char letter = 'Z'; letter >= 'D'; --letter) {
    if ((drives & (1u << (letter - 'A'))) == 0) return std::string(1, letter) + ":";
  }
  return "";
}

class Win32FileAccessTest : public ::testing::Test {
 protected:
  Win32FileAccessTest() {
    directory.makeDirectory("BBS");
    directory.writeFile("BBS/caller.log", std::string(64, 'A'));
  }
  ~Win32FileAccessTest() override { files.closeAllFiles(); }

  // The error number that each open stops with on `path`.
  void expectEveryOpenStops(const std::string& path, int errorNumber) {
    for (const Opener& opener : OPENERS) {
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
  expectEveryOpenStops(windowsPath("BBS\\LOCKED.LOG"), 70);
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

}  // namespace
}  // namespace quorlist
