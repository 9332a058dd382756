// A whole run on Windows beside the board: the board holds the caller log open, shared for
// reading and writing, and appends a call between every two reads of the run. The run must end
// normally with the whole bulletin of the log as it stood when the run measured it.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "files/forwarding_file_system.h"
#include "run/run_sequence.h"
#include "testing/caller_records.h"
#include "testing/silent_backend.h"
#include "testing/temporary_directory.h"

namespace quorlist {
namespace {

using testing::TemporaryDirectory;

// For numbers up to 9999, four digits keep the names equally long, so no name is part of another
// and a search of the bulletin finds only the call meant; 30 gives "CALLER 0030".
std::string callerName(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "CALLER %04d", n);
  return name;
}

std::string callsFrom(int first, int count) {
  std::vector<std::vector<std::string>> calls;
  // Counts down because logFromNewest takes the newest call first; the call with the highest
  // number ends up last in the file.
  for (int n = first + count - 1; n >= first; --n)
    calls.push_back(testing::threeRecordCall(callerName(n)));
  return testing::logFromNewest(testing::joinCalls(calls));
}

// The board's own handle on its caller log.
class Board {
 public:
  // With append access alone, each write lands at the file's end. The handle shares reading and
  // writing so that the run can open the log beside it, and OPEN_EXISTING makes a missing log
  // fail, which holds() tells.
  explicit Board(const std::string& logPath)
      : handle_(::CreateFileW(std::filesystem::path(logPath).c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~Board() { ::CloseHandle(handle_); }
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;
  bool holds() const { return handle_ != INVALID_HANDLE_VALUE; }

  void appendCall() {
    // Numbers from 9000 up set the board's calls apart from calls 1 to 30 of the log, so one that
    // got into the bulletin can be recognised.
    std::string records = callsFrom(9000 + calls_++, 1);
    DWORD written = 0;
    ::WriteFile(handle_, records.data(), static_cast<DWORD>(records.size()), &written, nullptr);
  }
  int calls() const { return calls_; }

 private:
  HANDLE handle_;
  int calls_ = 0;
};

// The machine's file system, with the board appending a call before every read of its log.
class BoardBeside : public ForwardingFileSystem {
 public:
  BoardBeside(Board& board, std::string logPath)
      : ForwardingFileSystem(hostFileSystem()), board_(board), logPath_(std::move(logPath)) {}
  SystemAnswer openFile(const std::string& path, OpenMode mode) override {
    return remembered(path, ForwardingFileSystem::openFile(path, mode));
  }
  SystemAnswer openFileWaiting(const std::string& path, OpenMode mode,
                               std::chrono::milliseconds patience) override {
    return remembered(path, ForwardingFileSystem::openFileWaiting(path, mode, patience));
  }
  SystemAnswer readAt(int handle, std::uint64_t offset, char* buffer, std::size_t size) override {
    if (handle == logHandle_) board_.appendCall();
    return ForwardingFileSystem::readAt(handle, offset, buffer, size);
  }

 private:
  SystemAnswer remembered(const std::string& path, SystemAnswer opened) {
    if (path == logPath_) logHandle_ = opened.value;
    return opened;
  }

  Board& board_;
  std::string logPath_;
  std::int64_t logHandle_ = -1;
};

class Win32BoardBesideTest : public ::testing::Test {
 protected:
  Win32BoardBesideTest() : previous_(std::filesystem::current_path()) {
    // The configuration file is opened by its bare name, so the directory that holds it must be
    // the current one.
    std::filesystem::current_path(directory.path());
  }
  // Runs before the members are destroyed, so the temporary directory is no longer the current one
  // when its object goes; Windows does not remove a directory that is a process's current one.
  ~Win32BoardBesideTest() override { std::filesystem::current_path(previous_); }

  // Writes node `node`'s files, the caller log holding `log`, and gives the log's path.
  std::string addNode(int node, const std::string& log) {
    const std::string number = std::to_string(node);
    const std::string logPath = directory.path() + "\\CALLERS" + number + ".LOG";
    directory.writeFile("CALLERS" + number + ".LOG", log);
    directory.writeFile("HEADER.TXT", "Last callers\r\n");
    directory.writeFile("CALL" + number + ".CFG",
                        logPath + "\r\nBULL" + number + ".TXT\r\nHEADER.TXT\r\n10\r\n2\r\n");
    return logPath;
  }

  void run(int node, FileSystem& fileSystem) {
    testing::SilentBackend backend;
    Screen screen(WIDE_SCREEN_COLUMNS, backend);
    runQuorlist({std::to_string(node)}, fileSystem, screen);
    EXPECT_EQ(screen.rowBytes(25).find("Error"), std::string::npos) << screen.rowBytes(25);
  }

  TemporaryDirectory directory;

 private:
  std::filesystem::path previous_;
};

TEST_F(Win32BoardBesideTest, AnAppendingBoardLeavesACompleteBulletin) {
  const std::string log = callsFrom(1, 30);
  addNode(1, log);
  // The run without a board gives the bulletin to compare with; both nodes have the same log
  // content and differ only in file names.
  run(1, hostFileSystem());

  const std::string logPath = addNode(2, log);
  Board board(logPath);
  ASSERT_TRUE(board.holds());
  BoardBeside beside(board, logPath);
  run(2, beside);

  EXPECT_GT(board.calls(), 10);
  const std::string bulletin = directory.contents("BULL2.TXT");
  EXPECT_EQ(bulletin, directory.contents("BULL1.TXT"));
  EXPECT_EQ(bulletin.substr(bulletin.size() - 5), "{PB\r\n");
  EXPECT_NE(bulletin.find(callerName(30)), std::string::npos);
  EXPECT_EQ(bulletin.find(callerName(9000)), std::string::npos);
  // An appended call is three records of 64 bytes. The exact size shows that every append reached
  // the log and that the run added nothing to it.
  EXPECT_EQ(directory.contents("CALLERS2.LOG").size(),
            log.size() + static_cast<std::size_t>(board.calls()) * 3 * 64);
}

}  // namespace
}  // namespace quorlist
