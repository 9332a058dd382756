// The check's question "would the run be let write this bulletin?" on Windows, set against the
// run's own open of the bulletin on the machine's files: each answer must be the run's.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "diagnosis/host_view.h"
#include "files/file_system.h"
#include "files/system_errors.h"
#include "files/win32_code_page.h"
#include "testing/temporary_directory.h"
#include "testing/win32_machine.h"

namespace quorlist {
namespace {

using testing::Holder;
using testing::TemporaryDirectory;

// The run error number of a system's answer; 0 for none.
int errorNumberOf(int systemError) {
  return systemError == 0 ? 0 : static_cast<int>(errorNumberForSystemError(systemError));
}

// What the run's open of the bulletin answers, as its error number.
int runsAnswer(const std::string& path) {
  SystemAnswer opened = hostFileSystem().openFile(path, OpenMode::WRITE_CREATE);
  if (opened.failed()) return errorNumberOf(opened.error);
  hostFileSystem().closeFile(static_cast<int>(opened.value));
  return 0;
}

TEST(Win32HostViewTest, TheCheckForeseesTheRunsOpenOfTheBulletin) {
  TemporaryDirectory directory;
  directory.makeDirectory("BBS");
  directory.writeFile("BBS/BULL.TXT", "an earlier bulletin\r\n");
  directory.writeFile("BBS/READONLY.TXT", "kept\r\n");
  directory.writeFile("BBS/HELD.TXT", "shown to a caller\r\n");
  const std::string bbs = directory.path() + "\\BBS\\";
  ::SetFileAttributesW(wideFromCodePage437(bbs + "READONLY.TXT").c_str(), FILE_ATTRIBUTE_READONLY);
  directory.writeFile("BBS/SHOWN.TXT", "shown to a caller\r\n");
  Holder exclusive(directory.at("BBS/HELD.TXT"), GENERIC_READ | GENERIC_WRITE, 0);
  Holder viewer(directory.at("BBS/SHOWN.TXT"), GENERIC_READ, FILE_SHARE_READ);
  ASSERT_TRUE(exclusive.holds() && viewer.holds());
  const std::string drive = testing::missingDrive();
  const std::string port = testing::missingPort();
  ASSERT_FALSE(drive.empty() || port.empty());

  struct Case {
    std::string path;
    int errorNumber;
  };
  const Case cases[] = {
      {bbs + "BULL.TXT", 0},
      {bbs + "NEW.TXT", 0},
      {"NUL", 0},
      {"\\\\.\\NUL", 0},
      {bbs + "NUL.TXT", 0},
      {port, 68},
      {drive + "BULLETIN.TXT", 68},
      {drive + "\\BBS\\BULLETIN.TXT", 68},
      {bbs + "OUT\\", 75},
      {bbs + "OUT\\BULL.TXT", 76},
      {directory.path() + "\\BBS", 75},
      {bbs + "HELD.TXT", 70},
      {bbs + "SHOWN.TXT", 70},
      {"\\\\.\\" + bbs + "BULL.TXT", 0},
      {"\\\\.\\PIPE\\NOPIPE", 53},
      {bbs + "A<B.TXT", 75},
      {"\\\\NOSERVER\\SHARE\\BULL.TXT", runsAnswer("\\\\NOSERVER\\SHARE\\BULL.TXT")},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(errorNumberOf(hostWriteProbe().writeRefusal(row.path)), row.errorNumber);
    EXPECT_EQ(runsAnswer(row.path), row.errorNumber);
  }
  // Windows refuses a write to a read-only file whoever asks; wine run by root lets root write
  // it, so the run's answer is not set beside the check's here.
  EXPECT_EQ(errorNumberOf(hostWriteProbe().writeRefusal(bbs + "READONLY.TXT")), 75);
  ::SetFileAttributesW(wideFromCodePage437(bbs + "READONLY.TXT").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(directory.contents("BBS/SHOWN.TXT"), "shown to a caller\r\n");
}

// The console's input is opened for writing as the bulletin, and then takes no write: the run
// stops at its first write, and the check says so; every other device and file takes them.
TEST(Win32HostViewTest, TheConsolesInputTakesNoWrite) {
  TemporaryDirectory directory;
  directory.writeFile("BULL.TXT", "{NS\r\n");
  struct Case {
    std::string path;
    int errorNumber;
  };
  const Case cases[] = {
      {"CONIN$", 75}, {directory.path() + "\\NOSUCH\\conin$", 75}, {"CON", 0},
      {"NUL", 0},     {directory.path() + "\\BULL.TXT", 0},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(errorNumberOf(hostWriteProbe().writeRefusal(row.path)), 0);
    EXPECT_EQ(errorNumberOf(hostWriteProbe().writeFailure(row.path)), row.errorNumber);
  }
}

// Another run's lock on the bulletin is seen without being taken: the check's look leaves no lock
// behind, so the next run takes it at once.
TEST(Win32HostViewTest, AnotherRunsLockIsSeenAndLeftAlone) {
  TemporaryDirectory directory;
  directory.writeFile("BULL.TXT", "{NS\r\n");
  const std::string path = directory.path() + "\\BULL.TXT";
  FileSystem& host = hostFileSystem();
  auto openForTheRun = [&] {
    return static_cast<int>(host.openFile(path, OpenMode::WRITE_CREATE).value);
  };
  EXPECT_FALSE(hostWriteProbe().writeLockHeld(path));
  const int run = openForTheRun();
  ASSERT_FALSE(host.lockForWriting(run, std::chrono::milliseconds(0)).failed());
  EXPECT_TRUE(hostWriteProbe().writeLockHeld(path));
  host.closeFile(run);
  EXPECT_FALSE(hostWriteProbe().writeLockHeld(path));
  const int next = openForTheRun();
  EXPECT_FALSE(host.lockForWriting(next, std::chrono::milliseconds(0)).failed());
  host.closeFile(next);
}

}  // namespace
}  // namespace quorlist
