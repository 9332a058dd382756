// The Windows change notices on the machine's own directories: what a board does to its files
// is seen, a wait ends on its timeout or on wake() from another thread, and a directory that is
// removed is reported and let go, so that it can be made again.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files/change_notices.h"
#include "testing/change_notices_contract.h"
#include "testing/temporary_directory.h"

namespace quorlist {
namespace {

using namespace std::chrono_literals;
using testing::TemporaryDirectory;

// Enough for a notice that is on its way to arrive; a wait ends sooner when it does.
constexpr std::chrono::milliseconds ARRIVAL = 5s;

bool runsUnderWine() {
  HMODULE system = ::GetModuleHandleW(L"ntdll.dll");
  return system != nullptr && ::GetProcAddress(system, "wine_get_version") != nullptr;
}

void appendTo(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::app);
  file << bytes;
}

class Win32ChangeNoticesTest : public ::testing::Test {
 protected:
  Win32ChangeNoticesTest() {
    directory.makeDirectory("BBS");
    directory.writeFile("BBS/CALLERS.LOG", std::string(64, 'x'));
  }

  int watchBoard() {
    SystemAnswer answer = notices->watchDirectory(directory.at("BBS"));
    EXPECT_FALSE(answer.failed()) << "error " << answer.error;
    return static_cast<int>(answer.value);
  }

  // The notices of the waits until one names `name` or gives up on the whole directory of
  // `watch`, or until nothing more arrives within ARRIVAL.
  std::vector<ChangeNotice> waitForNotice(int watch, const std::string& name) {
    std::vector<ChangeNotice> seen;
    for (;;) {
      const std::size_t before = seen.size();
      notices->waitForChanges(ARRIVAL, seen);
      if (seen.size() == before) return seen;
      for (std::size_t i = before; i < seen.size(); ++i) {
        if (seen[i].watch == watch && (seen[i].name == name || seen[i].name.empty())) return seen;
      }
    }
  }

  static bool names(const std::vector<ChangeNotice>& seen, int watch, const std::string& name) {
    for (const ChangeNotice& notice : seen)
      if (notice.watch == watch && notice.name == name) return true;
    return false;
  }

  TemporaryDirectory directory;
  std::unique_ptr<ChangeNotices> notices = systemChangeNotices();
};

TEST_F(Win32ChangeNoticesTest, SeesWhatABoardDoesToItsFiles) {
  const int watch = watchBoard();
  struct Change {
    const char* what;
    std::function<void()> make;
    const char* name;
  };
  const std::string board = directory.at("BBS");
  const Change changes[] = {
      {"an appended record", [&] { appendTo(board + "/CALLERS.LOG", std::string(64, 'y')); },
       "CALLERS.LOG"},
      {"a new file", [&] { appendTo(board + "/HEADER.TXT", "Welcome\r\n"); }, "HEADER.TXT"},
      {"a file renamed into place",
       [&] {
         appendTo(board + "/NEW.TMP", "x");
         std::filesystem::rename(board + "/NEW.TMP", board + "/CALL1.CFG");
       },
       "CALL1.CFG"},
      {"a file cut short", [&] { std::filesystem::resize_file(board + "/CALLERS.LOG", 0); },
       "CALLERS.LOG"},
      {"a removed file", [&] { std::filesystem::remove(board + "/HEADER.TXT"); }, "HEADER.TXT"},
  };
  for (const Change& change : changes) {
    change.make();
    EXPECT_TRUE(names(waitForNotice(watch, change.name), watch, change.name)) << change.what;
  }
}

TEST_F(Win32ChangeNoticesTest, AWaitEndsOnItsTimeoutWithNothingToReport) {
  watchBoard();
  std::vector<ChangeNotice> seen;
  const auto start = std::chrono::steady_clock::now();
  notices->waitForChanges(200ms, seen);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(seen.empty());
  EXPECT_GE(waited, 190ms);
  EXPECT_LT(waited, ARRIVAL);
}

TEST_F(Win32ChangeNoticesTest, WakeFromAnotherThreadEndsAWaitWithoutLimit) {
  watchBoard();
  std::thread waker([this] {
    std::this_thread::sleep_for(100ms);
    notices->wake();
  });
  std::vector<ChangeNotice> seen;
  notices->waitForChanges(std::nullopt, seen);
  waker.join();
  EXPECT_TRUE(seen.empty());
  // A wake that comes before the wait ends the next wait at once.
  notices->wake();
  const auto start = std::chrono::steady_clock::now();
  notices->waitForChanges(ARRIVAL, seen);
  EXPECT_LT(std::chrono::steady_clock::now() - start, ARRIVAL / 2);
}

TEST_F(Win32ChangeNoticesTest, AnUnwatchedDirectoryReportsNothing) {
  const int watch = watchBoard();
  notices->unwatchDirectory(watch);
  appendTo(directory.at("BBS/CALLERS.LOG"), std::string(64, 'y'));
  std::vector<ChangeNotice> seen;
  notices->waitForChanges(300ms, seen);
  EXPECT_TRUE(seen.empty());
}

// Windows ends the read of a directory that is removed; the watch then lets the directory go,
// which a removal waits for. wine keeps a removed directory until its last handle is closed and
// tells nobody that its removal is pending.
TEST_F(Win32ChangeNoticesTest, ARemovedDirectoryIsReportedAndCanBeMadeAgain) {
  if (runsUnderWine()) GTEST_SKIP() << "wine reports no removal of a directory held open";
  const int watch = watchBoard();
  std::filesystem::remove_all(directory.at("BBS"));
  std::vector<ChangeNotice> seen = waitForNotice(watch, "");
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(seen.back().name.empty()) << seen.back().name;
  ASSERT_TRUE(std::filesystem::create_directory(directory.at("BBS")));
  const int again = watchBoard();
  appendTo(directory.at("BBS/CALLERS.LOG"), std::string(64, 'y'));
  EXPECT_TRUE(names(waitForNotice(again, "CALLERS.LOG"), again, "CALLERS.LOG"));
}

// Windows tells the watcher of a directory nothing when it is renamed; the watch sees it in the
// directory that holds it.
TEST_F(Win32ChangeNoticesTest, ADirectoryMovedAwayIsReportedAndLetGo) {
  const int watch = watchBoard();
  std::filesystem::rename(directory.at("BBS"), directory.at("OLD"));
  std::vector<ChangeNotice> seen = waitForNotice(watch, "");
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(seen.back().name.empty()) << seen.back().name;
  // The watch holds the moved directory no longer: it can go at once.
  std::filesystem::remove_all(directory.at("OLD"));
  EXPECT_FALSE(std::filesystem::exists(directory.at("OLD")));
  // Nothing more comes of it, and the watch has ended: a directory made in its place is a
  // new watch.
  seen.clear();
  notices->waitForChanges(300ms, seen);
  EXPECT_TRUE(seen.empty());
  directory.makeDirectory("BBS");
  EXPECT_NE(watchBoard(), watch);
}

TEST_F(Win32ChangeNoticesTest, ADirectoryWatchedAgainByAnyNameKeepsItsNumber) {
  const int watch = watchBoard();
  directory.makeDirectory("OTHER");
  for (const char* name : {"BBS", "bbs", "BBS\\", "BBS\\..\\BBS"}) {
    EXPECT_EQ(notices->watchDirectory(directory.at(name)).value, watch) << name;
  }
  EXPECT_NE(notices->watchDirectory(directory.at("OTHER")).value, watch);
}

TEST_F(Win32ChangeNoticesTest, AMissingDirectoryIsRefusedWithTheSystemsCode) {
  SystemAnswer answer = notices->watchDirectory(directory.at("NOWHERE"));
  EXPECT_EQ(answer.error, ERROR_FILE_NOT_FOUND);
}

// More changes at once than one read can hold: every file is either named or covered by a
// notice that gives up on the names.
TEST_F(Win32ChangeNoticesTest, ABurstBeyondTheBufferLosesNoChange) {
  const int watch = watchBoard();
  std::set<std::string> made;
  for (int n = 0; n < 1500; ++n) {
    const std::string name = "FILE" + std::to_string(n) + ".TXT";
    appendTo(directory.at("BBS/" + name), "x");
    made.insert(name);
  }
  std::vector<ChangeNotice> seen;
  while (!made.empty()) {
    const std::size_t before = seen.size();
    notices->waitForChanges(ARRIVAL, seen);
    if (seen.size() == before) break;
    for (std::size_t i = before; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].watch, watch);
      if (seen[i].name.empty()) made.clear();
      made.erase(seen[i].name);
    }
  }
  EXPECT_TRUE(made.empty()) << made.size() << " files never reported, first " << *made.begin();
}

// The promises that every system's notices keep, run on this system's.
TEST(Win32ChangeNoticesContract, KeepsThePromisesOfTheSeam) {
  testing::expectChangeNoticesContract([] { return systemChangeNotices(); });
}

}  // namespace
}  // namespace quorlist
